// Gives the terminal back on every way out: the normal exit, an uncaught
// exception (std::terminate) and every signal whose default action ends
// the program, so the shell prompt always comes back in its usual modes
// and no speaker tone is left sounding.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

namespace vx {

// Remembers the modes to put back and the bytes that reset the display,
// and installs handlers for every signal in TerminatingSignals() that is
// not ignored at the time (nohup), and for std::terminate. Each handler
// silences the speaker, restores, and lets the signal end the program as
// it would have. A SIGXFSZ that the program's own write raised (a file
// past the size limit) is the exception: that write fails with EFBIG and
// the program goes on to report it.
void InstallTerminalGuard(const struct termios& original, const std::string& restoreSequence);

// Replaces the bytes written on restore (the bottom row moves with a resize).
void SetTerminalRestoreSequence(const std::string& restoreSequence);

// Writes the restore bytes to stdout and puts the original modes back on
// stdin, once; later calls do nothing. Async-signal-safe. Outside a
// handler, the terminating signals wait until the restore is complete.
void RestoreTerminalNow();

// The signals whose default action ends the process: SIGHUP, SIGINT,
// SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
// SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS and the real-time signals.
// (SIGKILL and SIGSTOP cannot be caught.)
std::vector<int> TerminatingSignals();

// Holds the terminating signals back while it lives: for the time the
// terminal is being taken over and the guard is not yet installed. A
// signal that comes meanwhile is delivered when the hold ends, to the
// guard's handler if it was installed by then.
class TerminatingSignalsHold {
 public:
  TerminatingSignalsHold();
  ~TerminatingSignalsHold();
  TerminatingSignalsHold(const TerminatingSignalsHold&) = delete;
  TerminatingSignalsHold& operator=(const TerminatingSignalsHold&) = delete;

 private:
  sigset_t previous_;
};

// The speaker a terminating signal silences before the terminal is given
// back: `silence(fd)` stops any tone and must be async-signal-safe (one
// write or ioctl). ClearSpeakerSilencer(fd) forgets it again when it is
// the one registered for `fd`; a speaker registers while it is open.
void SetSpeakerSilencer(void (*silence)(int fd), int fd);
void ClearSpeakerSilencer(int fd);

}  // namespace vx
