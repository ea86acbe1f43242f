/*
 * Fetches the user file's spec with one bounded read, then cuts the line in memory. Errors pass
 * through the shared FileErrorNumber, so its value must be tested before another file call
 * replaces it.
 */
#include "userfile/user_file_location.h"

#include <algorithm>
#include <cstdint>

#include "platform/file_services.h"

namespace vx {

bool ReadConfigSpec(std::string& spec) {
  spec.clear();
  const int handle = FileOpen(StartFile{kConfigFileName}, FileAccess::Read);
  if (FileErrorNumber != 0) return false;
  const std::int64_t size = FileSize(handle);
  std::string line;
  // An empty file skips the read and still returns true, with an empty spec.
  if (FileErrorNumber == 0 && size > 0) {
    line.assign(static_cast<std::size_t>(
                    std::min<std::int64_t>(size, static_cast<std::int64_t>(kConfigReadLimit))),
                '\0');
    FileSeek(handle, 0);
    if (FileErrorNumber == 0) FileRead(handle, line);
  }
  const int error = FileErrorNumber;
  FileClose(handle);
  FileErrorNumber = error;  // the read's failure, not the close's success
  if (error != 0) return false;
  if (const std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end + 1);
  // The size test also keeps the unsigned subtraction from wrapping.
  if (line.size() > 2) spec = line.substr(0, line.size() - 2);
  return true;
}

}  // namespace vx
