// The bulletin command: the top callers, uploaders and downloaders, the
// newest members and the last callers of the user file, for the board to
// show its callers, made in the nightly event. Reads the names to leave
// out and the template first, then the user file once, and puts the
// bulletin in the output's pending bytes.
#pragma once

#include <string>

#include "cli/commands.h"
#include "cli/failure.h"
#include "cli/output_file.h"
#include "cli/user_source.h"

namespace vx::cli {

// The largest file of names to leave out that is read.
inline constexpr std::size_t kMostExcludeFileBytes = 64 * 1024;

struct BulletinRun {
  Failure userFile;      // reading the user file failed: nothing was written
  std::string problem;   // "FILE: reason" of the template or the names: nothing was written
  int status = kExitOk;  // the exit status that goes with the problem
};

// Makes the bulletin the options ask for from the open user file. On a
// terminal, its code page 437 forms are shown as the screen shows them,
// only their colour codes kept.
BulletinRun RunBulletin(const CommandOptions& options, UserSource& source, OutputFile& out);

}  // namespace vx::cli
