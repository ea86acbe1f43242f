// VX.CFG in the directory the program was started from (held open for the
// whole run): one line with the user file's drive, path and name, ended by
// CR LF. The text before the line end is UserFileSpec.
#pragma once

#include <string_view>

namespace vx {

// UserFileSpec as VX.CFG holds it, by ReadConfigSpec's rule
// (userfile/user_file_location.h): every byte but the last two, unchanged
// (no trimming, no upper-casing, no check), so a second line becomes part
// of it and a line without its end loses two characters. A file shorter
// than two bytes, or one that cannot be opened or read, gives the empty
// text; the tools then report that they cannot open the user file.
std::string LoadConfig();

// Writes drive (upper-cased) + ":" + path + name, without leading and
// trailing blanks and NULs, and CR LF to VX.CFG in the start directory, and
// returns that text as the new UserFileSpec. VX.CFG is replaced whole
// (platform/replaced_file.h): a link at the name, or the user file itself
// under that name, is refused and left as it was. File errors are not
// reported: the program goes on with the new UserFileSpec in memory.
std::string SaveConfig(std::string_view drive, std::string_view path, std::string_view name);

}  // namespace vx
