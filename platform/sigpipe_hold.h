// Holding SIGPIPE while a printer writes. A reader that went away (a FIFO,
// a closed connection to the print server) must fail the write, not end
// the program.
#pragma once

namespace vx {

// From Engage to Release, one report's time, the SIGPIPE that the
// program's own write raises fails that write (EPIPE) instead of ending
// the program; a SIGPIPE sent by another process (kill, sigqueue) still
// ends it at once, as every terminating signal does (platform/
// fatal_signals.h). Holds may overlap.
class SigpipeHold {
 public:
  SigpipeHold() = default;
  ~SigpipeHold() { Release(); }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

  // Takes the hold; nothing if this hold already has it.
  void Engage();
  // Gives it back; nothing if this hold has none.
  void Release();

 private:
  bool engaged_ = false;
};

// Holds SIGPIPE for a scope, such as one call that writes to the server.
class ScopedSigpipeHold {
 public:
  ScopedSigpipeHold() { hold_.Engage(); }

 private:
  SigpipeHold hold_;
};

}  // namespace vx
