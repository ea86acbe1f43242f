// Opening a host file without ever waiting on it. The open itself is
// non-blocking, so a FIFO without a writer or a device that does not answer
// cannot hang the program; the file is then checked to be a regular one,
// and only then made blocking for ordinary reads and writes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vx {

// What becomes of a file that opens but is not a regular file.
enum class OtherKinds {
  Refuse,  // closed again, and the open fails with kAccessDenied
  Keep,    // kept open like a regular file (a FIFO or a device to write to)
};

struct OpenedFile {
  // The descriptor, blocking, close-on-exec; -1 when nothing is open.
  int fd = -1;
  // The errno of an open that failed; 0 when the open itself worked.
  int hostError = 0;
  // The file opened but is not a regular file, and was refused.
  bool refused = false;
  // The length of what was opened, as the host reports it.
  std::int64_t size = 0;

  // The error number of a failure: kAccessDenied for a refused file, else
  // ErrorNumberFromHost of the host error; 0 when the file is open.
  int ErrorNumber(bool lastComponent = true) const;
};

// Opens path with flags (O_RDONLY, O_RDWR, O_WRONLY | O_CREAT | O_TRUNC,
// ...) plus O_NONBLOCK, O_NOCTTY and O_CLOEXEC; mode is that of a created
// file. A file that is not regular (or whose kind cannot be told) is
// refused unless others is Keep. O_NONBLOCK is cleared before it returns.
OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode = 0,
                           OtherKinds others = OtherKinds::Refuse);
// The same for a name in the directory of a descriptor (openat).
OpenedFile OpenRegularFileAt(int directoryFd, const std::string& name, int flags, mode_t mode = 0,
                             OtherKinds others = OtherKinds::Refuse);

}  // namespace vx
