#include "userfile/user_file_location.h"

#include <cstdint>
#include <utility>

#include "platform/file_services.h"

namespace vx {

bool ReadConfigSpec(std::string& spec) {
  spec.clear();
  const int handle = FileOpen(StartFile{kConfigFileName});
  if (FileErrorNumber != 0) return false;
  FileSeek(handle, 0);
  const std::int64_t size = FileErrorNumber == 0 ? FileSize(handle) : -1;
  bool ok = FileErrorNumber == 0;
  if (ok && size > 2) {
    std::string buffer(static_cast<std::size_t>(size - 2), '\0');
    FileSeek(handle, 0);
    if (FileErrorNumber == 0) FileRead(handle, buffer);
    ok = FileErrorNumber == 0;
    if (ok) spec = std::move(buffer);
  }
  const int error = FileErrorNumber;
  FileClose(handle);
  if (error != 0) FileErrorNumber = error;  // the read's failure, not the close's success
  return ok && FileErrorNumber == 0;
}

}  // namespace vx
