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

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS};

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

// Restores, then lets the signal do what it would have done: the handler
// goes back to the default and the signal is raised again (it is delivered
// as soon as this handler returns).
void OnFatalSignal(int signalNumber) {
  RestoreTerminalNow();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// An uncaught exception: restore first, so that the runtime's message and
// the shell prompt land on a sane terminal, then end as usual.
void OnTerminate() {
  RestoreTerminalNow();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

}  // namespace

void InstallTerminalGuard(const struct termios& original, const std::string& restoreSequence) {
  gOriginalModes = original;
  gHaveOriginalModes.store(true);
  SetTerminalRestoreSequence(restoreSequence);
  gRestored.store(false);
  if (gInstalled.exchange(true)) return;

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnFatalSignal;
  sigfillset(&action.sa_mask);  // no second signal interrupts a restore
  for (int signalNumber : kFatalSignals) {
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
  if (gRestored.exchange(true)) return;
  const int savedErrno = errno;
  const RestoreBuffer& buffer = gBuffers[gCurrentBuffer.load()];
  WriteAll(STDOUT_FILENO, buffer.bytes, buffer.length);
  if (gHaveOriginalModes.load()) tcsetattr(STDIN_FILENO, TCSANOW, &gOriginalModes);
  errno = savedErrno;
}

}  // namespace vx
