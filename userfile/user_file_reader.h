// The one way every tool reads the user file: open it, count its records
// from its length, read them by record number, and end the whole program
// through FileErrorStop when the file cannot be opened or read.
#pragma once

#include <cstdint>
#include <string>

#include "ui/colour_scheme.h"
#include "userfile/record_count.h"
#include "userfile/user_record.h"

namespace vx {

// Opens the user file for reading and returns its handle; on failure runs
// FileErrorStop. The user file is only ever read, so it is opened without
// write access and a read-only user file is fine.
int OpenUserFile(const std::string& spec, const ColourScheme& scheme);

// RecordCount of the open user file (FileErrorStop when its size cannot
// be had).
std::int64_t UserFileRecordCount(int handle, const ColourScheme& scheme);

// Reads record n (from 1) into `record`; FileErrorStop on failure.
void ReadUserRecord(int handle, std::int64_t n, UserRecord& record, const ColourScheme& scheme);

// Reads record n (from 1) into `record`; false, with FileErrorNumber set,
// when it cannot be read, for a tool that has something to finish (lines
// gathered for its output) before it runs FileErrorStop.
bool FetchUserRecord(int handle, std::int64_t n, UserRecord& record);

// Signal 6, the error text of FileErrorNumber in a box of width 20 at the
// cursor row (raised to the lowest rows where it fits whole when it would
// run off the screen there), 30 ticks, FatalExit with the file that
// failed and that text (FileErrorReport). Does not return.
[[noreturn]] void FileErrorStop(const ColourScheme& scheme);

}  // namespace vx
