#include "platform/huge_page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace vx {
namespace {

TEST(HugePageAllocator, LargeBlocksAreAlignedToHugePagesAndHoldWhatIsWritten) {
  // Sizes below, at and past the first huge page, one not a whole number
  // of pages, and a vector that grows through all of them.
  for (const std::size_t count :
       {std::size_t{1000}, kHugePageSize / 4, kHugePageSize / 4 + 1, 3 * kHugePageSize / 4 + 7}) {
    std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> values(count);
    if (count * sizeof(std::uint32_t) >= kHugePageSize) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kHugePageSize, 0u) << count;
    }
    std::iota(values.begin(), values.end(), 0u);
    EXPECT_EQ(values.back(), count - 1);
    EXPECT_EQ(values[count / 2], count / 2);
  }
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> grown;
  for (std::uint64_t i = 0; i < kHugePageSize; ++i) grown.push_back(i);
  EXPECT_EQ(std::accumulate(grown.begin(), grown.end(), std::uint64_t{0}),
            kHugePageSize * (kHugePageSize - 1) / 2);
}

TEST(HugePageAllocator, ABlockTooLargeToHaveThrowsBadAlloc) {
  HugePageAllocator<std::uint64_t> allocator;
  EXPECT_THROW(static_cast<void>(allocator.allocate(std::size_t{1} << 61)), std::bad_alloc);
  EXPECT_EQ(MapHugeBlock(static_cast<std::size_t>(-1)), nullptr);
}

}  // namespace
}  // namespace vx
