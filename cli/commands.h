// The commands of vxutil, the command-line companion of vx: what each one
// reads and writes, and the exit status it ends with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/bulletin/bulletin_options.h"
#include "cli/failure.h"
#include "cli/output_file.h"
#include "cli/record_filter.h"
#include "listings/name_order.h"

namespace vx::cli {

// The exit status of vxutil.
enum ExitStatus : int {
  kExitOk = 0,          // done; check: the file is clean; show: the user was found
  kExitUsage = 1,       // the command line is wrong (the message says how); bulletin:
                        // a placeholder of the template names nothing known
  kExitFileError = 2,   // a file could not be opened, read or written
  kExitProblems = 3,    // check: the file has problems (the report lists them)
  kExitNoSuchUser = 4,  // show: no user by that name
  kExitDifferent = 5,   // diff: the two files differ (the output lists how)
};

enum class Command { Export, Csv, Json, List, Report, Show, Check, Stats, Diff, Print, Bulletin };

// The most records list and report sort from a stream: it cannot be read
// again, so its users keep every shown field, 97 bytes a record while they
// sort, and it is held to half a file's limit (kMostSortedRecords).
inline constexpr std::int64_t kMostSortedFromStream = kMostSortedRecords / 2;

// The form of the stats command's text.
enum class StatsForm { Table, Chart, Json };

struct CommandOptions {
  Command command = Command::Export;
  std::optional<std::string> usersFile;  // a host path, "-" standard input; none: VX.CFG's
  std::string outputFile;                // empty or "-": standard output
  RecordFilter filter;
  bool sort = false;        // list, report: in name order (F4)
  bool descending = false;  // list, report: Z to A when sorted (F5)
  bool lastFirst = false;   // list, report: LAST FIRST names (F3)
  bool cp437 = false;       // csv, list, show: text as stored rather than in UTF-8
                            // (never on a terminal, which sees every byte as its glyph)
  std::string name;         // show: the name to find, code page 437
  StatsForm statsForm = StatsForm::Table;  // stats: --chart, --json
  std::string svgFile;                     // stats: --svg, the picture's file
  std::string olderFile;                   // diff: OLD, a host path or "-"
  std::string newerFile;                   // diff: NEW, a host path or "-"
  bool json = false;                       // diff: --json
  std::optional<std::string> printer;      // print: --printer, the forms of VX_PRINTER
  BulletinOptions bulletin;                // bulletin: its sections, names and form
};

// Runs the command; messages go to standard error as "vxutil: NAME:
// reason". Returns the exit status.
int RunCommand(const CommandOptions& options);

// Writes "vxutil: NAME: reason" to standard error.
void ReportFailure(const std::string& shownName, const Failure& failure);

// The output's name as a message shows it ("standard output" for none).
std::string ShownOutputName(const std::string& path);

// Why an output at `path` (empty or "-": standard output) may not be
// written, checked as OutputFile checks it: when it would replace the
// file `users` (by any name), or is a symbolic link. Only a regular file
// or standard output is looked at, and nothing is left behind; a FIFO or
// a device is never opened here (which would wait for a reader, or end
// one's input). An empty failure otherwise.
Failure RefusedAsOutput(const std::string& path, FileIdentity users);

}  // namespace vx::cli
