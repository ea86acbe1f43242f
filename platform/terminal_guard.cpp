#include "platform/terminal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace vx {

namespace {

// The restore bytes live in two fixed buffers: a new sequence is written
// into the idle one and then made current, so a signal handler always
// reads a complete sequence and never touches the heap.
constexpr std::size_t kMaxRestoreBytes = 1024;
struct RestoreBuffer {
  char bytes[kMaxRestoreBytes];
  std::size_t length;
};
RestoreBuffer gBuffers[2];
std::atomic<int> gCurrentBuffer{0};

struct termios gOriginalModes;
std::atomic<bool> gHaveOriginalModes{false};
std::atomic<bool> gRestored{false};
std::atomic<bool> gInstalled{false};
std::terminate_handler gPreviousTerminate = nullptr;

// The function is cleared before the descriptor changes and set after it,
// so a handler never pairs one speaker's function with another's descriptor.
std::atomic<void (*)(int)> gSilence{nullptr};
std::atomic<int> gSilenceFd{-1};

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; nothing more to do
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void SilenceSpeaker() {
  const int savedErrno = errno;
  if (void (*silence)(int) = gSilence.load()) silence(gSilenceFd.load());
  errno = savedErrno;
}

// True for the SIGXFSZ the kernel sends a process whose own write went
// past its file size limit: it comes as from the process itself.
bool OwnFileSizeSignal(int signalNumber, const siginfo_t* info) {
  return signalNumber == SIGXFSZ && info != nullptr && info->si_code == SI_USER &&
         info->si_pid == getpid();
}

// Silences and restores, then lets the signal do what it would have done:
// the handler goes back to the default and the signal is raised again (it
// is delivered as soon as this handler returns, since it is blocked while
// the handler runs).
void OnFatalSignal(int signalNumber, siginfo_t* info, void*) {
  // The write that went past the limit fails with EFBIG, which the
  // program reports like a full disk; ending here would leave a file cut
  // short without a word.
  if (OwnFileSizeSignal(signalNumber, info)) return;
  SilenceSpeaker();
  RestoreTerminalNow();
  struct sigaction byDefault;
  std::memset(&byDefault, 0, sizeof byDefault);
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  raise(signalNumber);
}

// An uncaught exception: restore first, so that the runtime's message and
// the shell prompt land on a sane terminal, then end as usual.
void OnTerminate() {
  SilenceSpeaker();
  RestoreTerminalNow();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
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

TerminatingSignalsHold::TerminatingSignalsHold() {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : TerminatingSignals()) sigaddset(&held, signalNumber);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

TerminatingSignalsHold::~TerminatingSignalsHold() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InstallTerminalGuard(const struct termios& original, const std::string& restoreSequence) {
  gOriginalModes = original;
  gHaveOriginalModes.store(true);
  SetTerminalRestoreSequence(restoreSequence);
  gRestored.store(false);
  if (gInstalled.exchange(true)) return;

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO;
  sigfillset(&action.sa_mask);  // no second signal interrupts a restore
  for (int signalNumber : TerminatingSignals()) {
    // A signal ignored from the start (nohup) stays ignored.
    struct sigaction previous;
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    sigaction(signalNumber, &action, nullptr);
  }
  gPreviousTerminate = std::set_terminate(OnTerminate);
}

void SetTerminalRestoreSequence(const std::string& restoreSequence) {
  const int idle = 1 - gCurrentBuffer.load();
  RestoreBuffer& buffer = gBuffers[idle];
  buffer.length = std::min(restoreSequence.size(), kMaxRestoreBytes);
  std::memcpy(buffer.bytes, restoreSequence.data(), buffer.length);
  gCurrentBuffer.store(idle);
}

void RestoreTerminalNow() {
  const int savedErrno = errno;
  // A signal that comes while the restore is written waits for its end:
  // its handler then finds the work done and only ends the program.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  if (!gRestored.exchange(true)) {
    const RestoreBuffer& buffer = gBuffers[gCurrentBuffer.load()];
    WriteAll(STDOUT_FILENO, buffer.bytes, buffer.length);
    if (gHaveOriginalModes.load()) tcsetattr(STDIN_FILENO, TCSANOW, &gOriginalModes);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = savedErrno;
}

void SetSpeakerSilencer(void (*silence)(int fd), int fd) {
  gSilence.store(nullptr);
  gSilenceFd.store(fd);
  gSilence.store(silence);
}

void ClearSpeakerSilencer(int fd) {
  if (gSilenceFd.load() == fd) gSilence.store(nullptr);
}

}  // namespace vx
