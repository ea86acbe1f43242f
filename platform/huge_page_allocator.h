// An allocator for the few large tables the program holds for a moment
// (the users of a sorted listing, the keys that sort them): a block of
// 2 MiB or more is mapped on its own, aligned to 2 MiB and offered to the
// kernel for huge pages. A sorted walk reaches such a table at random, and
// with 4 KiB pages nearly every step missed the address cache; with 2 MiB
// pages a million users lie on 36 of them. Where the kernel gives no huge
// pages the block is an ordinary mapping. Smaller blocks come from the
// ordinary heap. A block that cannot be had throws std::bad_alloc.
#pragma once

#include <cstddef>
#include <new>

namespace vx {

// The size from which a block is mapped on its own.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// A block of `bytes` (at least kHugePageSize) aligned to kHugePageSize,
// or null; returned with ReleaseHugeBlock and the same size.
void* MapHugeBlock(std::size_t bytes) noexcept;
void ReleaseHugeBlock(void* block, std::size_t bytes) noexcept;

template <typename T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePageSize) return static_cast<T*>(::operator new(bytes));
    void* block = MapHugeBlock(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePageSize)
      ::operator delete(p);
    else
      ReleaseHugeBlock(p, bytes);
  }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace vx
