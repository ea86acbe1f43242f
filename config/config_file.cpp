#include "config/config_file.h"

#include "platform/ascii.h"
#include "platform/file_services.h"

namespace vx {

bool ReadConfigSpec(std::string& spec) {
  spec.clear();
  const int handle = FileOpen(kConfigFileName);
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

std::string LoadConfig() {
  std::string spec;
  ReadConfigSpec(spec);
  return spec;  // empty when VX.CFG could not be read
}

std::string SaveConfig(std::string_view drive, std::string_view path, std::string_view name) {
  std::string spec = AsciiUpper(drive);
  spec += ':';
  spec += path;
  spec += name;
  auto strippable = [](char ch) { return ch == ' ' || ch == '\0'; };
  std::size_t first = 0, last = spec.size();
  while (first < last && strippable(spec[first])) ++first;
  while (last > first && strippable(spec[last - 1])) --last;
  spec = spec.substr(first, last - first);

  FileCreate(kConfigFileName);
  const int handle = FileOpen(kConfigFileName);
  if (FileErrorNumber == 0) {
    FileWrite(handle, spec + "\r\n");
    FileClose(handle);
  }
  return spec;
}

}  // namespace vx
