#include "config/config_file.h"

#include <string>

#include "shell/program_state.h"
#include "userfile/file_services.h"
#include "userfile/user_file_location.h"

namespace vx {

void LoadConfig() {
  std::string spec;
  ReadConfigSpec(spec);
  Program().UserFileSpec = spec;  // empty when VX.CFG could not be read
}

void SaveConfig(std::string_view drive, std::string_view path, std::string_view name) {
  std::string spec;
  for (char ch : drive) spec.push_back((ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch);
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
  Program().UserFileSpec = spec;
}

}  // namespace vx
