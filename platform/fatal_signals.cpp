#include "platform/fatal_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vx {

namespace {

std::atomic<bool> gInstalled{false};
std::atomic<void (*)()> gEndStep{nullptr};
std::atomic<int> gSigpipeHolds{0};

// The temporary files the handler removes. A slot is taken by a ticket;
// its name is complete before it is armed, so the handler never reads a
// name half written, and it never touches the heap.
constexpr int kWatchedFiles = 4;
struct WatchedFile {
  std::atomic<bool> taken{false};
  std::atomic<bool> armed{false};
  int directory = AT_FDCWD;
  char name[PATH_MAX + 1] = {};
};
WatchedFile gWatched[kWatchedFiles];

void RemoveTemporaryFiles() {
  for (WatchedFile& file : gWatched)
    if (file.armed.load()) unlinkat(file.directory, file.name, 0);
}

// Sent by the kernel for the process's own doing (its write): SI_USER as
// from the process itself. kill from another process carries that
// process's id (0 from outside the process's namespace), sigqueue
// SI_QUEUE, tgkill SI_TKILL.
bool FromOwnWrite(const siginfo_t* info) {
  return info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

// Removes the temporary files, runs the program's last step, and lets the
// signal do what it would have done: the action goes back to the default
// and the signal is raised again, delivered as soon as this handler
// returns (every signal is blocked while it runs).
void OnTerminatingSignal(int signalNumber, siginfo_t* info, void*) {
  if (FromOwnWrite(info)) {
    // The write that went past the limit fails with EFBIG, which the
    // program reports like a full disk; ending here would leave a file
    // cut short without a word.
    if (signalNumber == SIGXFSZ) return;
    // The printer's reader went away: the write fails with EPIPE, which
    // is the printer's failure.
    if (signalNumber == SIGPIPE && gSigpipeHolds.load() > 0) return;
  }
  const int savedErrno = errno;
  RemoveTemporaryFiles();
  if (void (*step)() = gEndStep.load()) step();
  struct sigaction byDefault;
  std::memset(&byDefault, 0, sizeof byDefault);
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  raise(signalNumber);
  errno = savedErrno;
}

}  // namespace

std::vector<int> TerminatingSignals() {
  std::vector<int> signals = {
      SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
      SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
  };
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

void InstallTerminatingSignalHandler() {
  if (gInstalled.exchange(true)) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnTerminatingSignal;
  action.sa_flags = SA_SIGINFO;
  sigfillset(&action.sa_mask);  // no second signal interrupts the last step
  for (int signalNumber : TerminatingSignals()) {
    struct sigaction previous;
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    sigaction(signalNumber, &action, nullptr);
  }
}

void SetSignalEndStep(void (*step)()) { gEndStep.store(step); }

int WatchTemporaryFile(int directoryFd, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length == 0 || length > PATH_MAX) return -1;
  InstallTerminatingSignalHandler();
  for (int ticket = 0; ticket < kWatchedFiles; ++ticket) {
    WatchedFile& file = gWatched[ticket];
    if (file.taken.exchange(true)) continue;
    file.directory = directoryFd;
    std::memcpy(file.name, name, length + 1);
    file.armed.store(true);
    return ticket;
  }
  return -1;
}

void ForgetTemporaryFile(int ticket) {
  if (ticket < 0 || ticket >= kWatchedFiles) return;
  gWatched[ticket].armed.store(false);
  gWatched[ticket].taken.store(false);
}

TerminatingSignalsHold::TerminatingSignalsHold() {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : TerminatingSignals()) sigaddset(&held, signalNumber);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

TerminatingSignalsHold::~TerminatingSignalsHold() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void TakeSigpipeHold() {
  InstallTerminatingSignalHandler();
  gSigpipeHolds.fetch_add(1);
}

void GiveSigpipeHoldBack() { gSigpipeHolds.fetch_sub(1); }

}  // namespace vx
