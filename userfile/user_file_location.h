// Where the user file is: VX.CFG in the directory the program was started
// from (held open for the whole run, whatever the drives' current
// directories are: StartFile in platform/file_services.h) holds one line with the user file's
// drive, path and name, ended by CR LF. Reading it needs no screen, so vx's tools and vxutil read
// it the same way.
#pragma once

#include <string>

namespace vx {

inline constexpr const char* kConfigFileName = "VX.CFG";

// The user file's spec from VX.CFG into `spec`: every byte but the last
// two, unchanged (no trimming, no upper-casing, no check), so a second line
// becomes part of it and a line without its end loses two characters. A
// file of two bytes or fewer gives an empty spec. False, with `spec` empty
// and FileErrorNumber set, when the file cannot be opened or read.
bool ReadConfigSpec(std::string& spec);

}  // namespace vx
