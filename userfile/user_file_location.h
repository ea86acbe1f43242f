// Where the user file is: VX.CFG in the directory the program was started
// from (held open for the whole run, whatever the drives' current
// directories are: StartFile in platform/file_services.h) holds one line with the user file's
// drive, path and name, ended by CR LF. Reading it needs no screen, so vx's tools and vxutil read
// it the same way.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

inline constexpr const char* kConfigFileName = "VX.CFG";

// The most of VX.CFG that is ever read: whatever the file's size, reading
// it costs no more than this.
inline constexpr std::size_t kConfigReadLimit = 1024;

// The user file's spec from VX.CFG into `spec`. The file is opened for
// reading only (a read-only VX.CFG, or one another user owns and lets this
// one read, is read like any other), and only its first line is read: the
// bytes up to and including the first line feed, at most kConfigReadLimit
// of them. The spec is every byte of that line but its last two, unchanged
// (no trimming, no upper-casing, no check).
//
// The line runs to its line feed, not to a carriage return, so the CR LF
// that ends a line written by SaveConfig lies wholly inside it and is
// exactly what the last-two rule drops. (A line taken to end at its CR
// would lose the last character of the name to that rule.) Hence:
//   "D:\USERS" CR LF         gives "D:\USERS";
//   "D:\USERS" LF            gives "D:\USER" (a lone LF and the S go);
//   "D:\USERS" without end   gives "D:\USE", as before;
//   a second line            is not read at all;
//   a first line of more than kConfigReadLimit bytes gives its first
//   kConfigReadLimit - 2 bytes, a spec no tool can open.
// A line of two bytes or fewer gives an empty spec. False, with `spec`
// empty and FileErrorNumber set, when the file cannot be opened or read.
bool ReadConfigSpec(std::string& spec);

}  // namespace vx
