/*
 * Both entry points open through openat and then fstat the descriptor, not the name, so the kind
 * checked is that of the file actually opened.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_numbers.h"

namespace vx {

int OpenedFile::ErrorNumber(bool lastComponent) const {
  if (fd >= 0) return 0;
  // A refused file leaves hostError at 0, so this test must come before the errno conversion.
  if (refused) return kAccessDenied;
  return ErrorNumberFromHost(hostError, lastComponent);
}

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode, OtherKinds others) {
  return OpenRegularFileAt(AT_FDCWD, path, flags, mode, others);
}

OpenedFile OpenRegularFileAt(int directoryFd, const std::string& name, int flags, mode_t mode,
                             OtherKinds others) {
  OpenedFile file;
  const int fd = openat(directoryFd, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    file.hostError = errno;
    return file;
  }
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  // Under Keep a failed fstat is tolerated, and size is then 0.
  if (others == OtherKinds::Refuse && (!known || !S_ISREG(st.st_mode))) {
    close(fd);
    file.refused = true;
    return file;
  }
  const int status = fcntl(fd, F_GETFL);
  // Writing back the flags just read keeps others, such as O_APPEND, in force.
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  file.fd = fd;
  file.size = known ? static_cast<std::int64_t>(st.st_size) : 0;
  return file;
}

}  // namespace vx
