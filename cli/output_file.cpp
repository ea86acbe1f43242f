#include "cli/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "cli/user_source.h"
#include "platform/error_numbers.h"
#include "platform/fatal_signals.h"
#include "platform/replaced_file.h"

namespace vx::cli {

namespace {

// The pending buffer holds a chunk and the longest line or row written
// past it from the start, so that it never grows (and copies) on the way.
constexpr std::size_t kPendingRoom = OutputFile::kWriteChunk + 16 * 1024;

// The permission bits a newly created file gets under the process's umask.
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool SameFile(const struct stat& st, FileIdentity users) {
  return users.inode != 0 && st.st_dev == users.device && st.st_ino == users.inode;
}

// Opens PATH for writing without blocking in the open; while the name is
// a FIFO that has no reader (ENXIO), tries again every 20 ms, so that
// `vxutil ... -o fifo & reader < fifo` works whichever starts first. Each
// try opens the name afresh and the caller decides from that descriptor.
int OpenWithoutBlocking(const std::string& path) {
  constexpr timespec kRetry{0, 20'000'000};
  for (;;) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != ENXIO) return fd;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
      errno = ENXIO;
      return -1;
    }
    nanosleep(&kRetry, nullptr);
  }
}

constexpr const char* kIsTheUserFile = "it is the user file, which is only ever read";
constexpr const char* kIsALink = "a symbolic link, which is never followed";

}  // namespace

OutputFile::~OutputFile() { Discard(); }

Failure OutputFile::Open(const std::string& path, FileIdentity users, FileIdentity otherUsers) {
  error_ = {};
  pending_.Reserve(kPendingRoom);
  if (path.empty() || path == kStandardStream) {
    fd_ = STDOUT_FILENO;
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
        (SameFile(st, users) || SameFile(st, otherUsers)))
      return error_ = RefusedFailure(kAccessDenied, kIsTheUserFile);
    terminal_ = isatty(fd_) != 0;
    return {};
  }
  target_ = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return error_ = RefusedFailure(kAccessDenied, kIsALink);
    if (S_ISDIR(st.st_mode)) return error_ = HostFailure(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO is written as it is. What the name showed a
      // moment ago proves nothing about what opens now (another process
      // may have put the user file's hard link there meanwhile), so the
      // opened descriptor decides. The open itself never blocks (a
      // device's carrier is not waited for), but a FIFO without a reader
      // yet is waited for as any writer of a FIFO waits: by trying the
      // name again until a reader comes.
      const int fd = OpenWithoutBlocking(path);
      if (fd < 0) {
        if (errno == ELOOP) return error_ = RefusedFailure(kAccessDenied, kIsALink);
        return error_ = HostFailure(errno);
      }
      struct stat opened;
      if (fstat(fd, &opened) != 0) {
        const int hostError = errno;
        close(fd);
        return error_ = HostFailure(hostError);
      }
      if (S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode)) {
        // Written like any output from here: a write waits for room.
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
          const int hostError = errno;
          close(fd);
          return error_ = HostFailure(hostError);
        }
        fd_ = fd;
        ownsFd_ = true;
        terminal_ = isatty(fd_) != 0;
        target_.clear();
        return {};
      }
      // Something else came to the name: nothing is written through this
      // descriptor. A regular file is replaced by a rename below, as one
      // that was there from the start.
      close(fd);
      if (S_ISDIR(opened.st_mode)) return error_ = HostFailure(EISDIR);
      if (!S_ISREG(opened.st_mode)) return error_ = HostFailure(ENXIO);
      st = opened;
    }
    if (SameFile(st, users) || SameFile(st, otherUsers))
      return error_ = RefusedFailure(kAccessDenied, kIsTheUserFile);
    mode_ = st.st_mode & 0777;  // never a set-ID or sticky bit
  } else {
    mode_ = CreationMode();
  }

  // A hidden name beside the target, on the same file system, so that the
  // rename at the end is atomic and replaces whatever is at the name then
  // (a link put there meanwhile included) without following it.
  const std::filesystem::path place(target_);
  std::string hidden = ".";
  hidden += place.filename().string();
  hidden += ".vxutil-XXXXXX";
  std::string pattern = (place.parent_path() / hidden).string();
  {
    // Made and watched in one step: a terminating signal from here on
    // removes it.
    const TerminatingSignalsHold hold;
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) watch_ = WatchTemporaryFile(AT_FDCWD, pattern.c_str());
  }
  if (fd_ < 0) {
    const int hostError = errno;
    fd_ = -1;
    // ENOENT here is a directory on the way that is not there.
    return error_ = HostFailure(hostError, hostError != ENOENT);
  }
  ownsFd_ = true;
  temporary_ = pattern;
  return {};
}

bool OutputFile::WriteBytes(std::string_view bytes) {
  if (error_) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      error_ = HostFailure(errno);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool OutputFile::WritePending() {
  const bool written = WriteBytes(pending_.View());
  if (written) pending_.Clear();
  return written;
}

bool OutputFile::Write(std::string_view bytes) {
  if (pending_.Empty() && bytes.size() >= kWriteChunk) return WriteBytes(bytes);
  pending_.Append(bytes);
  return FlushWhenFull();
}

Failure OutputFile::Finish() {
  if (fd_ < 0) return error_;
  if (!WritePending()) {
    Discard();
    return error_;
  }
  if (!temporary_.empty()) {
    if (fchmod(fd_, mode_) != 0) error_ = HostFailure(errno);
    // The bytes are on the disk before the name is theirs, so that a crash
    // after the rename cannot leave an empty or partial file under it; a
    // disk that could not hold them may only say so now.
    if (!error_ && fsync(fd_) != 0 && errno != EINVAL) error_ = HostFailure(errno);
    // A late write error (a full disk, a quota) shows at the close.
    if (close(fd_) != 0 && !error_) error_ = HostFailure(errno);
    fd_ = -1;
    ownsFd_ = false;
    if (!error_) {
      // The rename and the end of the watch go together, so that a signal
      // never removes the name once it may be another file's.
      const TerminatingSignalsHold hold;
      if (rename(temporary_.c_str(), target_.c_str()) == 0) {
        ForgetTemporaryFile(watch_);
        watch_ = -1;
      } else {
        error_ = HostFailure(errno);
      }
    }
    if (error_) {
      unlink(temporary_.c_str());
      ForgetTemporaryFile(watch_);
      watch_ = -1;
    } else {
      // The new name is kept on the disk only once its directory is.
      const std::filesystem::path parent = std::filesystem::path(target_).parent_path();
      if (const int failed = SyncDirectoryAt(AT_FDCWD, parent.empty() ? "." : parent.c_str()))
        error_ = HostFailure(failed);
    }
    temporary_.clear();
    return error_;
  }
  if (ownsFd_) {
    if (close(fd_) != 0 && !error_) error_ = HostFailure(errno);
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
    ForgetTemporaryFile(watch_);
    watch_ = -1;
  }
}

}  // namespace vx::cli
