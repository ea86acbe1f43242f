// File and directory services with one process-wide error number. Every
// service sets FileErrorNumber to 0 on entry and to a number on failure;
// callers test it right after the call. Names are DOS paths ("C:\BBS\USERS",
// "USERS", "\DATA\USERS") resolved through the drive map; the process's own
// working directory never changes. The program's own files are named
// apart from the drives: StartFile for those of the start directory,
// HostFile for a host path outside every drive.
//
// Every file the services write is written by replacement
// (platform/replaced_file.h): into a new file in the same directory that
// takes the name when it is complete. A symbolic link at the name is
// refused with 75 and never followed, a file the program holds open
// through these services (the user file while a tool reads it, also by a
// hard link) with 86, and a name to write is matched exactly or regardless
// of case only, never by the DOS form of a host name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/replaced_file.h"

namespace vx {

// 0 = none; otherwise one of the numbers of platform/error_numbers.h.
extern int FileErrorNumber;

enum class FileAccess { ReadWrite, Read };

// A file in the directory the program was started from, held open for the
// whole run (StartDirectory, platform/drive_table.h), whatever the drives'
// current directories are: VX.CFG, VX_DEL.TXT and the help files. The name
// is one DOS name without drive, directory or wildcard (64 otherwise),
// matched exactly or regardless of case.
struct StartFile {
  std::string_view name;
};
// A file by its absolute host path, outside the drive map (the installed
// help files).
struct HostFile {
  std::string_view path;
};

// Opens an existing file; -1 on failure. Handles 0 to 4 are never given out.
int FileOpen(std::string_view name, FileAccess access = FileAccess::ReadWrite);
int FileOpen(StartFile name, FileAccess access = FileAccess::ReadWrite);
int FileOpen(HostFile name, FileAccess access = FileAccess::ReadWrite);
// Creates the file empty (replacing one that exists) and closes it.
void FileCreate(std::string_view name);
// Begins writing the file anew by replacement; -1 on failure. The handle
// takes FileWrite (and the other services) on the new file, which nobody
// else sees yet; FileClose gives it the name (replacing what had it), and
// FileAbandon gives it up, leaving the old file as it was.
int FileReplace(StartFile name);
// Handles 0 to 4 are refused with 52. A replacement's handle is committed:
// its file takes the name (FileErrorNumber tells whether it did).
void FileClose(int handle);
// Gives up a replacement begun by FileReplace; the name keeps what it had.
// Any other handle is closed as FileClose does.
void FileAbandon(int handle);
// Fills the whole buffer from the current position (62 when short).
void FileRead(int handle, std::string& buffer);
// Reads length bytes at offset (n - 1) * length into buffer; n counts from 1.
// The position is then the end of the record. Records come from a block of
// many read from the host at once: a record that lies wholly inside the
// block read last is taken from it, any other is read with the block that
// starts at it (so a short last record reads short, 62, at its own number,
// and records past a block read before the file grew are read afresh).
void FileReadRecord(int handle, std::string& buffer, std::int64_t n, int length);
// The same into a buffer of the record's length.
void FileReadRecord(int handle, std::span<std::uint8_t> buffer, std::int64_t n);
// Forgets the blocks that FileReadRecord holds for every open file, so
// that the next record read goes to the file. The program calls it
// whenever it waits for a key or a tick: the file may change meanwhile,
// and what a tool reads after a wait is what the file holds then.
void DropRecordBlocks();
// Writes all bytes at the current position (61 when fewer were written).
void FileWrite(int handle, std::string_view data);
// Absolute, 0-based; handle 0 is refused with 52.
void FileSeek(int handle, std::int64_t offset);
// The length; the position is unchanged; -1 on failure.
std::int64_t FileSize(int handle);
// True at the end of the file (the next read would get nothing).
bool FileAtEnd(int handle);
// The bytes before the next CR; the byte after the CR is skipped; a final
// Ctrl-Z is dropped; a last line without CR comes back whole; 62 at end of
// file; 83 when a full buffer holds no CR (the rest comes with the next call).
std::string FileReadLine(int handle, int bufferSize);
// True when a file matches spec (wildcards * and ? in the last component,
// DOS rules; hidden and read-only files count, directories do not).
bool FileExists(std::string_view spec);
bool FileExists(StartFile name);
// Deletes a file (a link itself, never what it leads to).
void FileDelete(std::string_view name);
void FileDelete(StartFile name);
// Changes the current directory of the path's drive (the current drive
// when none is named).
void DirChange(std::string_view path);
// "\" plus the current directory of the drive, without the drive letter;
// drive "" = the current drive; "" on failure.
std::string DirCurrent(std::string_view drive);
// The code of the current drive's letter (65 = "A").
int DriveCurrent();
// True when the drive is mapped and its directory exists; false for "".
bool DriveValid(std::string_view letter);

// The file that the last failed service concerned, as a message outside
// the screen names it.
struct FailedFile {
  int error = 0;         // the number that service failed with; 0: none yet
  std::string name;      // as the program named it, in UTF-8: a DOS path,
                         // a start directory's file or a host path
  std::string hostPath;  // where that led on the host; "" when not known
};
// The last failure of a service that concerned a file. A service that
// succeeds leaves it as it was, so that closing a file after a failure
// (and putting the error number back) keeps it.
const FailedFile& LastFailedFile();
// What failed, in one line: "D:\USERS (/srv/bbs/USERS): File not found",
// the file of the last failure and ErrorText(error), with the names
// escaped for a terminal. The text alone when that failure was not one of
// `error` (a number the program set itself, such as 14, "Out of memory").
std::string FileErrorReport(int error);

// The files open through these services (the user file while a tool reads
// it): no replacement may replace one of them.
std::vector<FileIdentity> OpenFileIdentities();

// The disk state back at its start: every open handle closed (every
// replacement under way given up),
// FileErrorNumber 0, and every drive's current directory and the current
// drive back where the drive map was set up (part of ResetProcessState).
void ResetFileServices();
}  // namespace vx
