// The user file as the command-line companion reads it: a host path given
// on the command line, or "-" for standard input, opened read-only with
// plain POSIX calls; or the file that VX.CFG in the start directory names
// (the directory vxutil was started from, whether or not a drive letter
// holds it), opened through the program's file services and drive map
// (VX_DRIVES) exactly as vx opens it. A regular file is counted from its
// length as vx counts it; a pipe, a FIFO or another stream (standard
// input, "<(...)") is read as it comes, and its length, and so its count,
// is known once it ends. Either way the records come in order, in large
// chunks, and read exactly as vx reads them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "cli/failure.h"
#include "userfile/user_record.h"

namespace vx::cli {

// The name "-" of the user file or the output: standard input or output.
inline constexpr const char* kStandardStream = "-";

struct UserSource {
  std::string name;        // as named: the host path, or the DOS path from VX.CFG
  bool dosName = false;    // name is the DOS path of VX.CFG (code page 437)
  int fd = -1;             // a host file: its descriptor
  bool ownsFd = false;     // fd was opened here (not standard input)
  int handle = -1;         // a DOS path: its file-services handle
  bool stream = false;     // read as it comes; size and count known at its end
  std::int64_t size = 0;   // bytes (a stream: those read so far)
  std::int64_t count = 0;  // RecordCount of the size (a stream: once it ended)
  // The file's identity on the host, so that no output replaces it; 0 and
  // 0 when it has none (a pipe).
  dev_t device = 0;
  ino_t inode = 0;
};

// What failed when a user file could not be opened.
struct SourceFailure {
  Failure failure;
  std::string name;      // the file it concerns: VX.CFG or the user file
  bool dosName = false;  // name is a DOS path (code page 437)
};

// Opens the host file `usersFile` ("-": standard input), or, when none is
// given, the one VX.CFG names. A directory and a terminal are refused; a
// FIFO is opened as any reader opens one, so the open waits for its
// writer. An empty failure on success.
SourceFailure OpenUserSource(const std::optional<std::string>& usersFile, UserSource& source);

// The name of the user file as a message shows it.
std::string ShownSourceName(const std::string& name, bool dosName);

// Closes the file; nothing when it is not open.
void CloseUserSource(UserSource& source);

// Makes the next reading start again at the file's first record; for a
// file only, not a stream. An empty failure, or that of the seek.
Failure RewindUserSource(UserSource& source);

// Called for each run of records read, in order: the number of its first
// record (from 1), the records, and whether its last record is the last
// the file is counted to hold; false ends the reading early.
using RecordBlockVisitor =
    std::function<bool(std::int64_t first, std::span<const UserRecord> records, bool endsCount)>;

// What becomes of a partial last record that the count includes.
enum class PartialRecord {
  Fails,    // the reading fails with 62 "Input past end", as vx's read does
  Ignored,  // the whole records are read and the rest is left (check)
};

// Reads a file's records in order a run at a time, on request, so that a
// command can walk two files side by side (ForEachRecordBlock walks one).
// It holds one buffer of runs, whatever the file's size.
class RecordRuns {
 public:
  explicit RecordRuns(UserSource& source, PartialRecord partial = PartialRecord::Fails);
  RecordRuns(const RecordRuns&) = delete;
  RecordRuns& operator=(const RecordRuns&) = delete;

  // The next run of records, valid until the next call: one or more
  // records, or none once the file is read or a read failed (Failure tells
  // which). After a failure, every whole record before it has been handed
  // over first.
  std::span<const UserRecord> Next();
  // The number (from 1) of the first record of the run Next gave last.
  std::int64_t First() const { return first_; }
  // Whether the run Next gave last ends with the last record the file is
  // counted to hold (a stream's count is known at its end).
  bool EndsCount() const { return endsCount_; }
  // Once Next gave no run: empty when every record was read, else the
  // failure of the record that could not be read (62 for a last record
  // that the file cuts short).
  const Failure& ReadFailure() const { return failure_; }

 private:
  UserSource& source_;
  PartialRecord partial_;
  std::unique_ptr<UserRecord[]> buffer_;
  std::size_t held_ = 0;     // bytes in the buffer
  std::size_t handed_ = 0;   // bytes at its start handed over by the last run
  std::int64_t offset_ = 0;  // bytes read from the file
  std::int64_t n_ = 0;       // records handed over
  std::int64_t first_ = 0;
  bool endsCount_ = false;
  bool ended_ = false;  // nothing more comes from the file
  bool done_ = false;   // no run is left to hand over
  Failure failure_;
};

// Reads every record in order and hands them to `visit` a run at a time.
// An empty failure when every record was read or `visit` ended the
// reading; otherwise the failure of the record that could not be read (62
// for a last record that the file cuts short), after every record before
// it was handed over. A stream has its size and count set once it ended.
Failure ForEachRecordBlock(UserSource& source, const RecordBlockVisitor& visit,
                           PartialRecord partial = PartialRecord::Fails);

// The same a record at a time: visit(n, record, last) for each, its
// number (from 1), its bytes, and whether it is the last record the file
// is counted to hold; false ends the reading early. The loop over a run
// is compiled with `visit` in it, so a record costs no call through a
// pointer.
template <typename Visit>
Failure ForEachRecord(UserSource& source, Visit visit,
                      PartialRecord partial = PartialRecord::Fails) {
  return ForEachRecordBlock(
      source,
      [&visit](std::int64_t first, std::span<const UserRecord> records, bool endsCount) {
        for (std::size_t i = 0; i < records.size(); ++i)
          if (!visit(first + static_cast<std::int64_t>(i), records[i],
                     endsCount && i + 1 == records.size()))
            return false;
        return true;
      },
      partial);
}

}  // namespace vx::cli
