// DOS paths resolved on the host. A path names its drive ("X:") or uses
// the current drive, and starts at the drive's root ("\\" or "/") or at its
// current directory (platform/drive_table.h). It is walked one component at
// a time with openat: each component first by its exact name, then
// regardless of case (platform/dos_names.h, ties broken in byte order),
// then by the DOS form of a host name; ".." stops at the drive's root.
// The DOS form is lossy (characters CP437 lacks and \ : * ? become "_"),
// so it only ever serves to read: a name to create, replace or delete is
// matched exactly or regardless of case, never through it, and a look-alike
// such as "vx:del.txt" is never taken for VX_DEL.TXT.
//
// Errors are the program's file error numbers: those of the drive
// (DriveStatus), 64 for a name that a DOS path cannot hold, 76 for a
// directory on the way that is not there, and the host's own errors
// through ErrorNumberFromHost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// How the last component of a file name is matched against the names on
// disk.
enum class NameMatch {
  AnyForm,          // exactly, regardless of case, then by DOS form (reading)
  ExactOrCaseless,  // exactly or regardless of case only (writing)
};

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
// wildcards is true; then that component is not looked up. `last` says how
// the last component is matched. The name is not checked for length here.
HostPath ResolveDosFile(std::string_view dosName, bool wildcards = false,
                        NameMatch last = NameMatch::AnyForm);
// Resolves a directory path the same way; the last component must be an
// existing directory too (76 otherwise). A trailing "\" is allowed, and
// "X:" alone is that drive's current directory.
HostPath ResolveDosDirectory(std::string_view dosPath);

// Looks a host name (UTF-8) up in an open directory: the exact name, else
// the first name equal regardless of case in byte order, else (AnyForm
// only) the first whose DOS form matches. 0 with `found` and `hostName`
// set, or the error number of a directory that cannot be searched.
int FindName(int directoryFd, const std::string& wanted, NameMatch match, std::string& hostName,
             bool& found);

}  // namespace vx
