// Drive letters mapped to host directories. The map is process-wide: it is
// set once at start-up from the VX_DRIVES setting and the directory the
// program was started from (or by a test), and it keeps the current drive
// and a current directory per drive. The process's own working directory
// is never changed.
//
// Setting text: entries "LETTER=DIRECTORY" separated by ";", e.g.
// "C=/;D=/srv/bbs". The letter is A-Z in either case, the directory must be
// absolute; blanks around an entry and around "=" are ignored, and so are
// empty entries. An entry of any other form, or a letter given a second
// time, is ignored and reported in DriveSetup. An entry whose directory
// does not exist or is not a directory is mapped (the drive is there, its
// unit is not: 68) and reported too. An unset or empty setting, and one in
// which no entry is usable, mean "C=/".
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
// The start directory itself is held open for the whole run (a directory
// descriptor, StartDirectory), so that the program's own files (VX.CFG,
// VX_DEL.TXT, the help files) are found there whatever becomes of the
// drives' current directories, of the directory's name, or of the
// directory itself: a start directory that was removed keeps them out of
// every other directory, as no file can be made in it.
//
// Errors are the program's file error numbers: 77 for a letter that is not
// mapped, 68 (device unavailable) for a mapped drive whose directory does
// not exist, as for a unit that is not there. DOS paths on these drives
// are resolved by platform/dos_path.h.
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
  // Why the first entry that does not work as written does not, naming
  // it: "\"D=relative\": the directory is not absolute" for one that was
  // ignored, the host's reason for one whose directory is not there
  // ("\"D=/srv/bbz\": No such file or directory"). Empty when every entry
  // works. A program that must not run on a setting other than as written
  // refuses it with this text.
  std::string fault;
  // The setting was not empty but named no usable drive: "C=/" is in force.
  bool usedDefault = false;
  // The letter given to the start directory because no mapped drive holds
  // it; 0 when one does.
  char startDrive = 0;
};

// Replaces the drive map from a setting and the start directory (absolute),
// which is opened and held; every drive's current directory and the
// current drive start afresh.
DriveSetup ConfigureDrives(std::string_view setting, std::string_view workingDirectory);
// Sets up the map from VX_DRIVES and the process's working directory, and
// holds that directory open (as ".", so even one that was removed or
// renamed is the one held); every function below does this on first use
// when nothing has set up the map.
DriveSetup ConfigureDrivesFromEnvironment();
// Forgets the map and lets go of the start directory, so that the next use
// sets both up afresh as on first use (for tests, which each start from a
// fresh program).
void ForgetDrives();
// Every drive's current directory, and the current drive, back to where
// ConfigureDrives put them; the map itself stays.
void RestartDrives();

// The descriptor of the start directory, held open since the map was set
// up (an O_PATH descriptor: a base for the *at calls); -1 when it could
// not be opened.
int StartDirectory();
// The start directory's absolute path as it was when the map was set up
// (the directory may since have been renamed), for messages; "" when it
// was not known.
std::string StartDirectoryPath();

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

// The host path of names below a directory: root, then "/" and each name.
std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names);

}  // namespace vx
