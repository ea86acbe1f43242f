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

  // The user file the line names is held open while VX.CFG is replaced, so
  // that a VX.CFG that is that very file (by its name or a hard link) is
  // refused instead of overwritten.
  const int userFile = FileOpen(spec, FileAccess::Read);
  const int handle = FileReplace(StartFile{kConfigFileName});
  if (handle >= 0) {
    FileWrite(handle, spec + "\r\n");
    if (FileErrorNumber == 0)
      FileClose(handle);
    else
      FileAbandon(handle);  // a VX.CFG cut short is worse than the old one
  }
  if (userFile >= 0) FileClose(userFile);
  return spec;
}

}  // namespace vx
