#include "platform/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/error_numbers.h"
#include "platform/fatal_signals.h"

namespace vx {

namespace {

// A fresh hidden name beside `name` for the new file: ".NAME." and six
// letters or digits that change with every call.
std::string TemporaryNameFor(const std::string& name) {
  static std::uint64_t counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^
                       (static_cast<std::uint64_t>(getpid()) << 32) ^
                       (++counter * 0x9E3779B97F4A7C15u);
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text = "." + name + ".";
  for (int i = 0; i < 6; ++i) {
    text += kLetters[seed % (sizeof kLetters - 1)];
    seed /= sizeof kLetters - 1;
  }
  return text;
}

// The error number of a failure to make or fill the new file.
int CreationErrorNumber(int hostError, bool existed) {
  switch (hostError) {
    case ENOSPC:
    case EDQUOT:
      return existed ? kDiskFull : kDirectoryFull;
    case EACCES:
    case EPERM:
      return kAccessDenied;
    default:
      return ErrorNumberFromHost(hostError, false);  // ENOENT: the directory is gone
  }
}

// What has the name now: nothing (0, existed false), a regular file (0,
// its status in st), or anything else, refused with 75.
int CheckKind(int directory, const std::string& name, struct stat& st, bool& existed) {
  existed = false;
  if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? 0 : ErrorNumberFromHost(errno, false);
  existed = true;
  return S_ISREG(st.st_mode) ? 0 : kAccessDenied;  // a link, a directory, a FIFO, a device
}

// What has the name may be replaced: nothing, or a regular file that is
// not kept and may be written. 0 or the refusal's number.
int CheckName(int directory, const std::string& name, const std::vector<FileIdentity>& keep,
              bool& existed) {
  struct stat st {};
  if (const int refused = CheckKind(directory, name, st, existed)) return refused;
  if (!existed) return 0;
  if (std::find(keep.begin(), keep.end(), FileIdentity{st.st_dev, st.st_ino}) != keep.end())
    return kSharingConflict;
  // The kernel's own answer, so that an immutable file counts for root too.
  if (faccessat(directory, name.c_str(), W_OK, 0) != 0)
    return errno == EROFS ? kWriteProtect : kReadOnlyConflict;
  return 0;
}

bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool gUnnamedAllowed = true;

// The new file has the hidden name `candidate` now: a terminating signal
// removes it from here on. Called inside the TerminatingSignalsHold in
// which the name was made.
void TakeTemporaryName(ReplacedFile& file, const std::string& candidate) {
  file.temporaryName = candidate;
  file.watch = WatchTemporaryFile(file.directory, candidate.c_str());
}

// Makes the new file: unnamed where the file system allows, else under a
// hidden name of its own. 0 or the errno of the failure.
int MakeNewFile(ReplacedFile& file) {
  if (gUnnamedAllowed) {
    file.fd = openat(file.directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.fd >= 0) return 0;
    // EISDIR and EOPNOTSUPP: a kernel or a file system without unnamed files.
    if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TemporaryNameFor(file.name);
    const TerminatingSignalsHold hold;
    file.fd = openat(file.directory, candidate.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file.fd >= 0) {
      TakeTemporaryName(file, candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Gives an unnamed new file a hidden name of its own, so that it can be
// renamed over the name. 0 or the errno of the failure.
int NameNewFile(ReplacedFile& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TemporaryNameFor(file.name);
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    const TerminatingSignalsHold hold;
    // Through the descriptor itself where the program may (it needs the
    // capability to search any directory), else through its /proc link.
    if (linkat(file.fd, "", file.directory, candidate.c_str(), AT_EMPTY_PATH) != 0) {
      if (errno == EEXIST) continue;
      if (linkat(AT_FDCWD, self.c_str(), file.directory, candidate.c_str(), AT_SYMLINK_FOLLOW) !=
          0) {
        if (errno == EEXIST) continue;
        return errno;
      }
    }
    TakeTemporaryName(file, candidate);
    return 0;
  }
  return EEXIST;
}

void Release(ReplacedFile& file) {
  if (file.fd >= 0) close(file.fd);
  if (!file.temporaryName.empty()) unlinkat(file.directory, file.temporaryName.c_str(), 0);
  ForgetTemporaryFile(file.watch);  // before the directory's descriptor goes
  if (file.directory >= 0) close(file.directory);
  file = ReplacedFile{};
}

}  // namespace

int BeginReplacement(ReplacedFile& file, int directoryFd, const std::string& name,
                     const std::vector<FileIdentity>& keep) {
  AbandonReplacement(file);
  if (!ValidName(name)) return kBadFileName;
  if (directoryFd < 0) return kPathNotFound;
  file.directory = fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
  if (file.directory < 0) return ErrorNumberFromHost(errno);
  file.name = name;
  // A directory removed while it was held has no links left and takes no
  // new file (a file system may say EPERM for it).
  struct stat st {};
  if (fstat(file.directory, &st) == 0 && st.st_nlink == 0) {
    Release(file);
    return kPathNotFound;
  }
  if (const int refused = CheckName(file.directory, name, keep, file.existed)) {
    Release(file);
    return refused;
  }
  if (const int error = MakeNewFile(file)) {
    const int number = CreationErrorNumber(error, file.existed);
    Release(file);
    return number;
  }
  return 0;
}

int BeginReplacementOfPath(ReplacedFile& file, const std::string& path,
                           const std::vector<FileIdentity>& keep) {
  AbandonReplacement(file);
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!ValidName(name)) return kBadFileName;
  const int fd = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromHost(errno, false);
  const int result = BeginReplacement(file, fd, name, keep);
  close(fd);
  return result;
}

int CommitReplacement(ReplacedFile& file) {
  if (file.fd < 0) {
    Release(file);
    return kBadFileNumber;
  }
  // A disk that could not hold the bytes may only say so now.
  if (fsync(file.fd) != 0 && errno != EINVAL) {
    const int number = CreationErrorNumber(errno, true);
    Release(file);
    return number;
  }
  // What came to the name meanwhile: a link or a directory is refused as
  // at the start.
  struct stat st {};
  bool existed = false;
  if (const int refused = CheckKind(file.directory, file.name, st, existed)) {
    Release(file);
    return refused;
  }
  if (file.temporaryName.empty()) {
    if (const int error = NameNewFile(file)) {
      const int number = CreationErrorNumber(error, file.existed);
      Release(file);
      return number;
    }
  }
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) != 0 && errno != EINTR) {
    const int number = CreationErrorNumber(errno, true);
    Release(file);
    return number;
  }
  {
    // The rename and the end of the watch go together: a signal between
    // them would remove a name that may be another file's by then.
    const TerminatingSignalsHold hold;
    if (renameat(file.directory, file.temporaryName.c_str(), file.directory, file.name.c_str()) !=
        0) {
      const int number = CreationErrorNumber(errno, file.existed);
      Release(file);
      return number;
    }
    ForgetTemporaryFile(file.watch);
    file.watch = -1;
  }
  file.temporaryName.clear();  // it is the name now
  const int synced = SyncDirectoryAt(file.directory, ".");
  Release(file);
  return synced == 0 ? 0 : CreationErrorNumber(synced, true);
}

void AllowUnnamedNewFiles(bool allowed) { gUnnamedAllowed = allowed; }

int SyncDirectoryAt(int directoryFd, const char* path) {
  // fsync needs a descriptor opened for reading; the one held may be O_PATH.
  const int fd = openat(directoryFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return result;
}

void AbandonReplacement(ReplacedFile& file) {
  if (file.directory < 0 && file.fd < 0) return;
  Release(file);
}

}  // namespace vx
