// The pages of a large block that the program is about to fill from its
// start, made ready by a thread of their own: a new block's pages are
// only found and cleared by the kernel when first written, which for a
// table of many megabytes takes about as long as filling it. Meanwhile
// the caller writes the block as before; a page it reaches first it
// simply takes itself. Nothing is written into the block.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace vx {

class PagesInAdvance {
 public:
  // Starts on [data, data + bytes) when it is at least kPagesInAdvanceFrom
  // bytes; does nothing when a thread cannot be started or the kernel
  // cannot make pages ready ahead.
  PagesInAdvance(void* data, std::size_t bytes);
  // Stops (between two steps) and waits for the thread: the block may be
  // freed from then on.
  ~PagesInAdvance();

  PagesInAdvance(const PagesInAdvance&) = delete;
  PagesInAdvance& operator=(const PagesInAdvance&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Smaller blocks are filled as they are: a thread would cost more.
inline constexpr std::size_t kPagesInAdvanceFrom = std::size_t{8} << 20;

}  // namespace vx
