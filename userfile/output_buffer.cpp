/*
 * Growing at least doubles the capacity, so many small appends copy little in total.
 */
#include "userfile/output_buffer.h"

#include <algorithm>

namespace vx {

namespace {
constexpr std::size_t kFirstCapacity = 4096;
}

void OutputBuffer::Grow(std::size_t room) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + room, kFirstCapacity});
  std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(capacity);
  // Before the first growth data_ is null, which memcpy must not receive.
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

}  // namespace vx
