#include "platform/huge_page_allocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace vx {

namespace {

// The whole huge pages a block of `bytes` takes.
std::size_t Rounded(std::size_t bytes) {
  return (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

}  // namespace

void* MapHugeBlock(std::size_t bytes) noexcept {
  if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageSize) return nullptr;
  const std::size_t size = Rounded(bytes);
  // One huge page more than asked for, so that an aligned block lies
  // within; the unaligned ends are given back at once.
  const std::size_t mapped = size + kHugePageSize;
  void* const area =
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
  if (aligned > start) munmap(area, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* const block = reinterpret_cast<void*>(aligned);
  // Only a request: without huge pages the block is used as it is.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void ReleaseHugeBlock(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) munmap(block, Rounded(bytes));
}

}  // namespace vx
