#include "platform/pages_in_advance.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace vx {
namespace {

constexpr std::size_t kBlock = 4 * kPagesInAdvanceFrom;

// A fresh block of the system's own, none of its pages there yet.
struct FreshBlock {
  FreshBlock() {
    void* at = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data = at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
  }
  ~FreshBlock() {
    if (data) munmap(data, kBlock);
  }
  // How many of its pages are there.
  std::size_t PagesThere() const {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> there(kBlock / page);
    if (mincore(data, kBlock, there.data()) != 0) return 0;
    std::size_t count = 0;
    for (const unsigned char flags : there) count += flags & 1;
    return count;
  }
  std::uint8_t* data = nullptr;
};

// The kernel this runs on can make pages ready ahead.
bool KernelMakesPagesReady() {
  FreshBlock probe;
  return probe.data && madvise(probe.data, 4096, MADV_POPULATE_WRITE) == 0;
}

TEST(PagesInAdvance, AFreshBlocksPagesAreMadeReadyWithoutBeingWritten) {
  if (!KernelMakesPagesReady()) GTEST_SKIP() << "no MADV_POPULATE_WRITE here";
  FreshBlock block;
  ASSERT_NE(block.data, nullptr);
  ASSERT_EQ(block.PagesThere(), 0u);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  {
    const PagesInAdvance ready(block.data, kBlock);
    // The thread is left to finish: a stop would end it early.
    for (int wait = 0; wait < 2000 && block.PagesThere() < kBlock / page; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(block.PagesThere(), kBlock / page);
  for (std::size_t at = 0; at < kBlock; at += page) ASSERT_EQ(block.data[at], 0) << at;
}

// The caller fills the block while its pages are made ready: every byte
// it wrote is there afterwards, in a block that does not start on a page.
TEST(PagesInAdvance, WhatTheCallerWritesMeanwhileStays) {
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock + 3);
  std::uint8_t* const data = block.get() + 3;
  {
    const PagesInAdvance ready(data, kBlock);
    for (std::size_t at = 0; at < kBlock; ++at) data[at] = static_cast<std::uint8_t>(at * 7 + 1);
  }
  std::size_t changed = 0;
  for (std::size_t at = 0; at < kBlock; ++at)
    changed += data[at] != static_cast<std::uint8_t>(at * 7 + 1);
  EXPECT_EQ(changed, 0u);
}

// A small block, or none, is left alone; a stop comes at once.
TEST(PagesInAdvance, NothingForASmallBlockOrNone) {
  FreshBlock block;
  ASSERT_NE(block.data, nullptr);
  { const PagesInAdvance none(nullptr, kBlock); }
  { const PagesInAdvance small(block.data, kPagesInAdvanceFrom - 1); }
  EXPECT_EQ(block.PagesThere(), 0u);
}

}  // namespace
}  // namespace vx
