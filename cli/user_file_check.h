// The check command: reads every whole record of the user file and
// reports what would surprise vx or its operator: a last record that the
// file cuts short, names that appear more than once (vx's find tool only
// ever shows the first), dates that name no real day, and names holding
// control bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/duplicate_names.h"
#include "cli/user_source.h"

namespace vx::cli {

// Dates and names are listed up to this many of each kind; the rest are
// counted, so that a file of any size (or endless input up to the record
// limit) is reported in bounded memory.
inline constexpr std::size_t kMostListedFindings = 500000;

struct CheckFindings {
  std::int64_t size = 0;          // the file's length in bytes
  std::int64_t records = 0;       // RecordCount, as vx counts
  std::int64_t wholeRecords = 0;  // records the file holds all 128 bytes of
  std::int64_t listable = 0;      // of the whole records
  std::int64_t partialBytes = 0;  // bytes after the last whole record
  // Names (the 31 bytes as stored, so trailing blanks aside) found in more
  // than one record, with those records, in the order of their first
  // record. The NEWUSER placeholder of empty slots is not counted.
  std::vector<DuplicateNames::Name> duplicates;
  std::vector<std::uint32_t> duplicateRecords;  // where `duplicates` point
  // A date that names no real day: which record, which field, the text.
  struct BadDate {
    std::uint32_t record;
    bool lastCall;                             // else the subscription date
    std::array<char, kPackedDateLength> text;  // as vx shows it (MM-DD-YY)
  };
  std::vector<BadDate> badDates;  // the first kMostListedFindings
  std::int64_t badDateCount = 0;
  // Records whose name holds a byte below 32 or 127, with the name.
  struct ControlName {
    std::uint32_t record;
    StoredName name;
  };
  std::vector<ControlName> controlNames;  // the first kMostListedFindings
  std::int64_t controlNameCount = 0;

  // How many problems: each duplicate name, date, control name and a
  // partial last record count one.
  std::int64_t Problems() const;
};

// Reads the whole records of the open file, and again those whose names
// must be compared; an empty failure, that of a read that failed, or that
// of a file of more than kMostTalliedRecords records (refused before it is
// read; a stream is stopped at the first record beyond).
Failure CheckUserFile(UserSource& source, CheckFindings& findings);

// The findings as text lines, "\n" ended, ending with "result: clean" or
// "result: N problem(s)".
std::string CheckReport(const CheckFindings& findings);

}  // namespace vx::cli
