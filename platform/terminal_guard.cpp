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

// The handler's last step: silence, then give the terminal back.
void SilenceAndRestore() {
  SilenceSpeaker();
  RestoreTerminalNow();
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

void InstallTerminalGuard(const struct termios& original, const std::string& restoreSequence) {
  gOriginalModes = original;
  gHaveOriginalModes.store(true);
  SetTerminalRestoreSequence(restoreSequence);
  gRestored.store(false);
  if (gInstalled.exchange(true)) return;
  SetSignalEndStep(SilenceAndRestore);
  InstallTerminatingSignalHandler();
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
