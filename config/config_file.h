// VX.CFG in the directory the program was started from (held open for the
// whole run): one line with the user file's drive, path and name, ended by
// CR LF. The text before the line end is UserFileSpec.
#pragma once

#include <string>
#include <string_view>

#include "ui/colour_scheme.h"

namespace vx {

// UserFileSpec as VX.CFG holds it, by ReadConfigSpec's rule
// (userfile/user_file_location.h): VX.CFG opened for reading only, its
// first line read (at most 1 KiB), and every byte of that line but the
// last two, unchanged (no trimming, no upper-casing, no check). A line of
// two bytes or fewer gives the empty text; the tools then report that
// they cannot open the user file. A VX.CFG that exists but cannot be
// opened or read is never taken as empty: it ends the program through
// FileErrorStop with its error text, as a user file that cannot be read
// does.
std::string LoadConfig(const ColourScheme& scheme);

// Writes drive (upper-cased) + ":" + path + name, without leading and
// trailing blanks and NULs, and CR LF to VX.CFG in the start directory, and
// returns that text as the new UserFileSpec. VX.CFG is replaced whole
// (platform/replaced_file.h): a link at the name, or the user file itself
// under that name, is refused and left as it was. File errors are not
// reported: the program goes on with the new UserFileSpec in memory.
std::string SaveConfig(std::string_view drive, std::string_view path, std::string_view name);

}  // namespace vx
