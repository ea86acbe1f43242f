#include "config/config_file.h"

#include <string>

#include "platform/ascii.h"
#include "platform/file_services.h"
#include "userfile/user_file_location.h"
#include "userfile/user_file_reader.h"

namespace vx {

std::string LoadConfig(const ColourScheme& scheme) {
  std::string spec;
  if (!ReadConfigSpec(spec)) FileErrorStop(scheme);
  return spec;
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
