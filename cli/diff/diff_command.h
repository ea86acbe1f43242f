// The diff command: what changed between two copies of the user file,
// typically last night's and today's. Record n of the older copy is
// compared with record n of the newer (record_changes.h), both files read
// side by side a run of records at a time, so memory stays the same
// whatever their sizes; either may be a pipe. A slot that only the longer
// file has is added or removed. A partial last record is read as vx reads
// it: one that vx counts as a record cannot be read whole and fails the
// command (62, "Input past end", as every command says and check reports),
// after the differences before it; a shorter remainder is no record.
#pragma once

#include "cli/commands.h"

namespace vx::cli {

// Compares options.olderFile with options.newerFile and writes the
// differences to the output (diff_lines.h). Returns 0 when the two are
// the same record for record, 5 when they differ, 2 when a file could not
// be read or the output not written ("vxutil: FILE: reason").
int RunDiff(const CommandOptions& options);

}  // namespace vx::cli
