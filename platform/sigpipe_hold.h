// Holding SIGPIPE back while a printer writes. A reader that went away (a
// FIFO, a closed connection to the print server) must fail the write, not
// end the program.
#pragma once

#include <signal.h>

namespace vx {

// SIGPIPE is held back from Engage to Release, one report's time, and a
// SIGPIPE raised meanwhile is taken out before it is let through. One that
// was already waiting before stays for the program's own handling.
class SigpipeHold {
 public:
  SigpipeHold() = default;
  ~SigpipeHold() { Release(); }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

  // Holds SIGPIPE back; nothing if this hold already does.
  void Engage();
  // Lets SIGPIPE through again, without one raised while it was held.
  void Release();

 private:
  bool engaged_ = false;
  bool wasPending_ = false;
  sigset_t previous_{};
};

// Holds SIGPIPE for a scope, unless a report's hold already does.
class ScopedSigpipeHold {
 public:
  ScopedSigpipeHold() { hold_.Engage(); }

 private:
  SigpipeHold hold_;
};

}  // namespace vx
