// Writing a file by replacement: the bytes go to a new file in the same
// directory, which takes the file's name only when it is complete
// (CommitReplacement), by a rename. A program stopped on the way (a
// signal, a failure, a full disk) leaves the file that had the name whole,
// and what the name stood for (a link to somewhere else, another name of a
// file in use) is never written through: a rename replaces the name, not
// the file behind it.
//
// Before anything is written, what has the name now is checked, and the
// replacement refused with an error number:
//   - a symbolic link, dangling or not: 75 (access denied). It is never
//     followed, and not replaced either: whoever made it meant it to lead
//     somewhere;
//   - a directory, FIFO, device or socket: 75;
//   - a file that is one of the files to keep (the same device and inode:
//     the user file, under its own name or through a hard link): 86
//     (sharing conflict), as the program has that file in use;
//   - a regular file that may not be written (read-only, immutable): 87
//     (read-only conflict), as when a DOS program creates over it.
// Failures to make the new file are 75 (the directory may not be written),
// 70 (write-protected), 67 (no room for a new name), 61 (no room for the
// replacement of a file that is there), 76 (the directory is gone), and
// the host's own errors through ErrorNumberFromHost.
//
// The new file has mode 0666 less the umask (never a set-ID bit) and the
// program's owner, whatever the file it replaces had. It is made unnamed
// where the file system allows (O_TMPFILE), so that a program killed on
// the way leaves nothing behind; elsewhere it has a hidden name of its own
// (".NAME.XXXXXX") until it is committed or abandoned, and a terminating
// signal meanwhile removes it (platform/fatal_signals.h). Only SIGKILL
// leaves such a file behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vx {

// Which file a name leads to.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

// A replacement under way. Plain data: BeginReplacement fills it,
// CommitReplacement or AbandonReplacement ends it; in between, the bytes
// are written to `fd` (blocking, close-on-exec) by the caller.
struct ReplacedFile {
  int directory = -1;         // the directory, a descriptor of the replacement's own
  std::string name;           // the name that is replaced
  int fd = -1;                // the new file, open for writing; -1 when none is begun
  std::string temporaryName;  // the new file's own name; empty while it is unnamed
  int watch = -1;             // the ticket that has a signal remove temporaryName
  bool existed = false;       // the name had a file when the replacement began
};

// Begins replacing `name` (one host name, no "/") in the directory of
// `directoryFd`, which is not taken over. `keep` are files that must not
// be replaced. 0, or the error number of the refusal or failure (nothing
// is then begun).
int BeginReplacement(ReplacedFile& file, int directoryFd, const std::string& name,
                     const std::vector<FileIdentity>& keep = {});
// The same for a host path: its last component in the directory before
// it (the process's working directory for a bare name).
int BeginReplacementOfPath(ReplacedFile& file, const std::string& path,
                           const std::vector<FileIdentity>& keep = {});
// Gives the new file the name: its bytes are flushed to the disk first, and
// a name that meanwhile became a link or a directory is refused (75). 0,
// or the error number of the failure, the old file then left as it was;
// after the rename the directory is flushed too, and a failure of that
// flush is still reported, the new file then at the name but perhaps not
// yet on the disk. The replacement is over either way.
int CommitReplacement(ReplacedFile& file);
// Gives the new file up; the name keeps what it had. Nothing when none is
// begun.
void AbandonReplacement(ReplacedFile& file);

// Whether new files may be made unnamed (O_TMPFILE); true unless turned
// off, as tests do to walk the way of a file system that has no unnamed
// files.
void AllowUnnamedNewFiles(bool allowed);

// Flushes the directory `path` (relative to `directoryFd`, or AT_FDCWD) to
// the disk, so that a name just given in it by a rename survives a power
// cut: the file's own sync keeps its bytes, not the entry that names it.
// 0, or the errno of the failure; a file system that keeps no directory
// to flush (EINVAL) counts as done.
int SyncDirectoryAt(int directoryFd, const char* path);

}  // namespace vx
