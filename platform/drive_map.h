// Drive letters mapped to host directories, and DOS paths resolved on the
// host. The map is process-wide: it is set once at start-up from the
// VX_DRIVES setting and the directory the program was started from (or by a
// test), and it keeps the current drive and a current directory per drive.
// The process's own working directory is never changed.
//
// Setting text: entries "LETTER=DIRECTORY" separated by ";", e.g.
// "C=/;D=/srv/bbs". The letter is A-Z in either case, the directory must be
// absolute; blanks around an entry and around "=" are ignored, and so are
// empty entries. An entry of any other form, or a letter given a second
// time, is ignored and reported in DriveSetup. An unset or empty setting,
// and one in which no entry is usable, mean "C=/".
//
// The start drive is the one whose directory holds the start directory
// (the longest such directory; the lower letter on a tie), with that
// directory as its current directory; every other drive starts at its
// root. When no mapped drive holds the start directory, the start directory
// becomes a drive of its own: the first unmapped letter from C to Z, then A
// and B, current and at its root. So names without a drive letter always
// resolve in the start directory, and what DirCurrent reports goes back
// through DirChange like any other path.
//
// Errors are the program's file error numbers: 77 for a letter that is not
// mapped, 68 (device unavailable) for a mapped drive whose directory does
// not exist, as for a unit that is not there; the walk's own errors are
// those of ErrorNumberFromHost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// What ConfigureDrives made of a setting, so that main() can tell the
// operator about a setting that did not work as written.
struct DriveSetup {
  // The entries that were ignored, as written (blanks trimmed).
  std::vector<std::string> ignoredEntries;
  // The setting was not empty but named no usable drive: "C=/" is in force.
  bool usedDefault = false;
  // The letter given to the start directory because no mapped drive holds
  // it; 0 when one does.
  char startDrive = 0;
};

// Replaces the drive map from a setting and the start directory (absolute);
// every drive's current directory and the current drive start afresh.
DriveSetup ConfigureDrives(std::string_view setting, std::string_view workingDirectory);
// Sets up the map from VX_DRIVES and the process's working directory; every
// function below does this on first use when nothing has set up the map.
DriveSetup ConfigureDrivesFromEnvironment();

// The current drive's letter, upper case.
char CurrentDrive();
// The host directory of a drive (either case); "" when it is not mapped.
std::string DriveRoot(char letter);
// 0 when the drive is mapped and its directory exists; 77 when the letter
// is not mapped; 68 when its directory is not there.
int DriveStatus(char letter);
// The drive's current directory as host names below its root; empty at the
// root. Empty too for a letter that is not mapped.
std::vector<std::string> DriveDirectory(char letter);
// Makes the host names below the root the drive's current directory; the
// caller has checked that they name a directory.
void SetDriveDirectory(char letter, std::vector<std::string> components);

// Where a DOS path leads on the host.
struct HostPath {
  // 0, or the error number that stopped the resolution.
  int error = 0;
  // The drive the path is on, upper case.
  char drive = 0;
  // The host names below the drive root: of the directory itself for
  // ResolveDosDirectory, of the last component's directory for
  // ResolveDosFile.
  std::vector<std::string> components;
  // The absolute host path of that directory.
  std::string directory;
  // ResolveDosFile: the last component's host name, the one found on disk,
  // or the DOS name in UTF-8 when nothing matches (the name to create) or
  // when it is a pattern.
  std::string name;
  // ResolveDosFile: the last component exists (as a file or anything else).
  bool found = false;

  // directory + "/" + name.
  std::string HostName() const;
};

// Resolves a file name: "X:" picks the drive, a leading "\" (or "/") starts
// at its root, anything else at its current directory; "." stays, ".."
// goes up but never above the root. Every directory on the way must exist
// (76 otherwise); the last component is looked up but may be missing.
// Wildcards (* and ?) are allowed only in the last component and only when
// wildcards is true; then that component is not looked up. The name is not
// checked for length here.
HostPath ResolveDosFile(std::string_view dosName, bool wildcards = false);
// Resolves a directory path the same way; the last component must be an
// existing directory too (76 otherwise). A trailing "\" is allowed, and
// "X:" alone is that drive's current directory.
HostPath ResolveDosDirectory(std::string_view dosPath);

// The DOS form (CP437) of a host name: each character as its CP437 code;
// a character that CP437 does not have, a byte that is not UTF-8, and
// \ : * ? become "_". A DOS name equal to this form, regardless of case,
// finds the host name when neither the exact nor a caseless match does, so
// that every directory DirCurrent can report can be named again.
std::string DosFormOfHostName(std::string_view hostName);
// True when a host name matches a DOS pattern (UTF-8, from Cp437ToUtf8)
// by the FCB rules, regardless of case: both are split at their last dot
// into a base and an extension, each compared like an FCB field: "*"
// matches the rest of its field, "?" one character or the end of the
// field, any other character itself.
bool DosPatternMatches(std::string_view pattern, std::string_view hostName);

// The file error number of a host errno value. lastComponent tells an
// ENOENT of the named file itself (53) from one of a directory on the way
// (76).
int ErrorNumberFromHost(int hostError, bool lastComponent = true);

}  // namespace vx
