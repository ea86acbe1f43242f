#include "platform/pages_in_advance.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>

#include "platform/parallel_parts.h"

namespace vx {

namespace {

// What the thread makes ready at a time, so that a stop is seen soon.
constexpr std::size_t kStep = std::size_t{1} << 20;

}  // namespace

PagesInAdvance::PagesInAdvance(void* data, std::size_t bytes) {
  if (data == nullptr || bytes < kPagesInAdvanceFrom) return;
  // Only whole pages of the block are asked for.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = (at + page - 1) / page * page;
  const std::uintptr_t to = (at + bytes) / page * page;
  if (to <= from) return;
  try {
    thread_ = ThreadBlockingSignals([this, from, to] {
      for (std::uintptr_t step = from; step < to && !stop_.load(std::memory_order_relaxed);
           step += kStep) {
        const std::size_t length = std::min<std::uintptr_t>(kStep, to - step);
        // A kernel without the request says so at once: the caller's
        // writes then take the pages as they always did.
        if (madvise(reinterpret_cast<void*>(step), length, MADV_POPULATE_WRITE) != 0) return;
      }
    });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

PagesInAdvance::~PagesInAdvance() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

}  // namespace vx
