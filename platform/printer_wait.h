// The waiting every real printer shares: a limit counted in pauses, and
// writing to a descriptor that takes bytes when it can. A pause is the
// printer's own (Printer::SetPause), about one tick, so that a slow
// destination never freezes the program; a limit in seconds is that many
// ticks of pauses.
#pragma once

#include <functional>
#include <string_view>

namespace vx {

// A printer device, a FIFO or a file that takes no byte for this long
// fails the report.
inline constexpr int kPrinterStallSeconds = 60;

// The pauses left of a wait that may last `seconds`.
class PauseLimit {
 public:
  explicit PauseLimit(int seconds);

  // The wait starts over with the whole limit (a byte was taken, a new call
  // begins).
  void Restart();
  // True once the whole limit has gone by in pauses.
  bool Spent() const { return left_ <= 0; }
  // Counts one pause of the limit.
  void Count() { --left_; }

 private:
  int pauses_;
  int left_;
};

// Writes all bytes to a non-blocking descriptor, pausing while it takes
// none. Returns 0 or the errno that stopped it (EAGAIN: no byte taken for
// kPrinterStallSeconds of pauses).
int WriteAllPausing(int fd, std::string_view bytes, const std::function<void()>& pause);

}  // namespace vx
