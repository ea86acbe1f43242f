// How a program ends on a signal whose default action ends the process:
// one handler for all of them, shared by vx and vxutil. It removes the
// temporary files being written (a replacement not yet renamed into
// place), runs the program's own last step (vx gives the terminal back),
// and lets the signal end the program as its default would have.
//
// Two signals that the program's own write raises fail that write instead
// of ending the program: SIGXFSZ past the file size limit (the write says
// EFBIG) and, while a SigpipeHold is engaged, SIGPIPE from a reader that
// went away (EPIPE). The kernel sends both as from the process itself
// (SI_USER with its own pid); the same signal sent by another process
// (kill, sigqueue) ends the program like any other.
#pragma once

#include <signal.h>

#include <vector>

namespace vx {

// The signals whose default action ends the process: SIGHUP, SIGINT,
// SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
// SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS and the real-time signals.
// (SIGKILL and SIGSTOP cannot be caught.)
std::vector<int> TerminatingSignals();

// Installs the handler for every signal in TerminatingSignals() that is
// not ignored at the time (nohup, a shell's trap ''), which then stays
// ignored. Once per process; later calls do nothing.
void InstallTerminatingSignalHandler();

// The program's last step before a signal ends it, run by the handler
// after the temporary files are gone: async-signal-safe. nullptr for none.
void SetSignalEndStep(void (*step)());

// Watches a temporary file for the handler, which removes it: `name` in
// the directory of `directoryFd` (AT_FDCWD: a path from the working
// directory), a descriptor that stays open until the file is forgotten.
// Installs the handler. Returns the ticket for ForgetTemporaryFile, or -1
// when the name is too long or too many files are watched (that file is
// then left behind by a signal). Make the file and watch it inside a
// TerminatingSignalsHold, so that no signal falls between the two.
int WatchTemporaryFile(int directoryFd, const char* name);
// The file is no longer the handler's: renamed into place or removed.
// Nothing for -1.
void ForgetTemporaryFile(int ticket);

// Holds the terminating signals back while it lives: a signal that comes
// meanwhile is delivered when the hold ends. For steps that must not be
// cut in two, such as making a temporary file and watching it, or taking
// a terminal over before the handler that gives it back is set.
class TerminatingSignalsHold {
 public:
  TerminatingSignalsHold();
  ~TerminatingSignalsHold();
  TerminatingSignalsHold(const TerminatingSignalsHold&) = delete;
  TerminatingSignalsHold& operator=(const TerminatingSignalsHold&) = delete;

 private:
  sigset_t previous_;
};

// While at least one hold is taken, the kernel's own SIGPIPE (from a write
// whose reader went away) fails that write with EPIPE instead of ending
// the program; a SIGPIPE from another process still ends it, at once.
// Taking a hold installs the handler. For SigpipeHold
// (platform/sigpipe_hold.h).
void TakeSigpipeHold();
void GiveSigpipeHoldBack();

}  // namespace vx
