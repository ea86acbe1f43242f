#include "platform/printer_wait.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/clock.h"

namespace vx {

PauseLimit::PauseLimit(int seconds) : pauses_(TicksIn(seconds)), left_(pauses_) {}

void PauseLimit::Restart() { left_ = pauses_; }

int WriteAllPausing(int fd, std::string_view bytes, const std::function<void()>& pause) {
  PauseLimit idle(kPrinterStallSeconds);  // restarted by every byte taken
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      idle.Restart();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (idle.Spent()) return EAGAIN;
    // The parallel driver has no poll of its own and reports room at once:
    // a pause of a tick between tries keeps such a wait from spinning.
    pause();
    idle.Count();
  }
  return 0;
}

}  // namespace vx
