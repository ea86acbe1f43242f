// The user file as the command-line companion reads it: a host path given
// on the command line, opened read-only with plain POSIX calls, or the
// file that VX.CFG in the start directory names (the directory vxutil was
// started from, whether or not a drive letter holds it), opened through
// the program's file services and drive map (VX_DRIVES) exactly as vx
// opens it. Either way the file is counted as vx counts it and read by record
// number in large chunks; failures are the program's file error numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "userfile/user_record.h"

namespace vx::cli {

struct UserSource {
  std::string name;        // as named: the host path, or the DOS path from VX.CFG
  int fd = -1;             // a host path: its descriptor
  int handle = -1;         // a DOS path: its file-services handle
  std::int64_t size = 0;   // bytes
  std::int64_t count = 0;  // RecordCount of the size
};

// What failed when a user file could not be opened.
struct SourceFailure {
  int error = 0;     // the file error number
  std::string name;  // the file it concerns: VX.CFG or the user file
};

// Opens the host file `usersFile`, or, when none is given, the one VX.CFG
// names. A directory, a FIFO or a device is refused with 75, as vx
// refuses it. 0 on success.
SourceFailure OpenUserSource(const std::optional<std::string>& usersFile, UserSource& source);

// Closes the file; nothing when it is not open.
void CloseUserSource(UserSource& source);

// Called for each record read: its number (from 1) and its bytes; false
// ends the reading early.
using RecordVisitor = std::function<bool(std::int64_t n, const UserRecord& record)>;

// Reads records 1 to `limit` (RecordCount when not given) in order,
// 512 at a time, and hands each to `visit`. 0 when every record was read
// or `visit` ended the reading; otherwise the error number of the record
// that could not be read (62 "Input past end" for one that the file cuts
// short), after every record before it was handed over.
int ForEachRecord(UserSource& source, const RecordVisitor& visit,
                  std::optional<std::int64_t> limit = std::nullopt);

}  // namespace vx::cli
