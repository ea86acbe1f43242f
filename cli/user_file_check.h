// The check command: reads every whole record of the user file and
// reports what would surprise vx or its operator: a last record that the
// file cuts short, names that appear more than once (vx's find tool only
// ever shows the first), dates that name no real day, and names holding
// control bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/user_source.h"

namespace vx::cli {

struct CheckFindings {
  std::int64_t size = 0;          // the file's length in bytes
  std::int64_t records = 0;       // RecordCount, as vx counts
  std::int64_t wholeRecords = 0;  // records the file holds all 128 bytes of
  std::int64_t listable = 0;      // of the whole records
  std::int64_t partialBytes = 0;  // bytes after the last whole record
  // Names (trailing blanks removed, bytes as stored) found in more than one
  // record, with those records, in the order of their first record. The
  // NEWUSER placeholder of empty slots is not counted.
  struct Duplicate {
    std::string name;
    std::vector<std::int64_t> records;
  };
  std::vector<Duplicate> duplicates;
  // A date that names no real day: which record, which field, the text.
  struct BadDate {
    std::int64_t record;
    std::string field;  // "subscription date" or "last call"
    std::string text;   // as vx shows it (MM-DD-YY)
  };
  std::vector<BadDate> badDates;
  // Records whose name holds a byte below 32 or 127, with the name.
  struct ControlName {
    std::int64_t record;
    std::string name;
  };
  std::vector<ControlName> controlNames;

  // How many problems: each duplicate name, date, control name and a
  // partial last record count one.
  std::int64_t Problems() const;
};

// Reads the whole records of the open file; an empty failure, or that of
// a read that failed.
Failure CheckUserFile(UserSource& source, CheckFindings& findings);

// The findings as text lines, "\n" ended, ending with "result: clean" or
// "result: N problem(s)".
std::string CheckReport(const CheckFindings& findings);

}  // namespace vx::cli
