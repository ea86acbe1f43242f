#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error_numbers.h"

namespace vx::cli {

namespace {

// Pending bytes are written once they reach this size; the buffer is made
// that large once, with room for the longest piece a command adds at a
// time, so that it never grows on the way.
constexpr std::size_t kWriteChunk = 1024 * 1024;
constexpr std::size_t kPieceRoom = 64 * 1024;

// The temporary file of the output under way, for the signal handler;
// empty when there is none. A fixed buffer, since the handler may only
// call async-signal-safe functions.
char gTemporaryPath[PATH_MAX + 1] = {};
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gPreviousActions[sizeof kCleanupSignals / sizeof kCleanupSignals[0]];
bool gHandlersInstalled = false;

// Removes the temporary file, then lets the signal end the program as it
// would have without this handler.
void RemoveTemporaryAndRaise(int sig) {
  if (gTemporaryPath[0] != '\0') unlink(gTemporaryPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

void WatchTemporary(const std::string& path) {
  if (path.size() > PATH_MAX) return;
  std::memcpy(gTemporaryPath, path.c_str(), path.size() + 1);
  if (gHandlersInstalled) return;
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndRaise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof kCleanupSignals / sizeof kCleanupSignals[0]; ++i)
    sigaction(kCleanupSignals[i], &action, &gPreviousActions[i]);
  gHandlersInstalled = true;
}

void ForgetTemporary() {
  gTemporaryPath[0] = '\0';
  if (!gHandlersInstalled) return;
  for (std::size_t i = 0; i < sizeof kCleanupSignals / sizeof kCleanupSignals[0]; ++i)
    sigaction(kCleanupSignals[i], &gPreviousActions[i], nullptr);
  gHandlersInstalled = false;
}

// The permission bits a newly created file gets under the process's umask.
int CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~static_cast<int>(mask);
}

int HostError(int hostError) { return ErrorNumberFromHost(hostError); }

}  // namespace

OutputFile::~OutputFile() { Discard(); }

int OutputFile::Open(const std::string& path) {
  error_ = 0;
  pending_.Reserve(kWriteChunk + kPieceRoom);
  if (path.empty()) {
    fd_ = STDOUT_FILENO;
    return 0;
  }
  target_ = path;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return error_ = kAccessDenied;
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO: written as it is.
      fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return error_ = HostError(errno);
      ownsFd_ = true;
      target_.clear();
      return 0;
    }
    mode_ = static_cast<int>(st.st_mode & 07777);
    // A symbolic link keeps pointing where it did: the file it names is
    // the one replaced.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) target_ = resolved;
  } else {
    mode_ = CreationMode();
  }

  // A hidden name beside the target, on the same file system, so that the
  // rename at the end is atomic.
  const std::filesystem::path place(target_);
  std::string hidden = ".";
  hidden += place.filename().string();
  hidden += ".vxutil-XXXXXX";
  std::string pattern = (place.parent_path() / hidden).string();
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int hostError = errno;
    fd_ = -1;
    // A directory on the way that is not there.
    return error_ = hostError == ENOENT ? ErrorNumberFromHost(ENOENT, false) : HostError(hostError);
  }
  ownsFd_ = true;
  temporary_ = pattern;
  WatchTemporary(temporary_);
  return 0;
}

bool OutputFile::WritePending() {
  if (error_ != 0) return false;
  const std::string_view bytes = pending_.View();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      error_ = HostError(errno);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  pending_.Clear();
  return true;
}

bool OutputFile::FlushWhenFull() {
  if (pending_.Size() < kWriteChunk) return error_ == 0;
  return WritePending();
}

bool OutputFile::Write(std::string_view bytes) {
  pending_.Append(bytes);
  return FlushWhenFull();
}

int OutputFile::Finish() {
  if (fd_ < 0) return error_;
  if (!WritePending()) {
    Discard();
    return error_;
  }
  if (!temporary_.empty()) {
    if (fchmod(fd_, static_cast<mode_t>(mode_)) != 0) error_ = HostError(errno);
    // A late write error (a full disk, a quota) shows at the close.
    if (close(fd_) != 0 && error_ == 0) error_ = HostError(errno);
    fd_ = -1;
    ownsFd_ = false;
    if (error_ == 0 && rename(temporary_.c_str(), target_.c_str()) != 0) error_ = HostError(errno);
    if (error_ != 0) unlink(temporary_.c_str());
    temporary_.clear();
    ForgetTemporary();
    return error_;
  }
  if (ownsFd_) {
    if (close(fd_) != 0 && error_ == 0) error_ = HostError(errno);
    ownsFd_ = false;
  }
  fd_ = -1;
  return error_;
}

void OutputFile::Abandon() {
  if (temporary_.empty() && fd_ >= 0) WritePending();
  Discard();
}

void OutputFile::Discard() {
  pending_.Clear();
  if (ownsFd_ && fd_ >= 0) close(fd_);
  ownsFd_ = false;
  fd_ = -1;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
    ForgetTemporary();
  }
}

}  // namespace vx::cli
