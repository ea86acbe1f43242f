// The stats command: the board at a glance. Reads the user file once,
// gathers the counts (user_stats.h) and writes them as a table, a chart or
// JSON, and as an SVG picture when one is asked for.
#pragma once

#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/failure.h"
#include "cli/output_file.h"
#include "cli/user_source.h"

namespace vx::cli {

// What failed, as file error numbers; 0 where nothing did.
struct StatsRun {
  Failure userFile;  // reading the user file: nothing was written
  Failure svg;       // writing the picture: the text was not written either
};

// Gathers the counts of the open user file and puts their text in `out`'s
// pending bytes, after writing the picture to options.svgFile when one is
// named; the user file itself is never replaced, nor a link followed. Bars are drawn with block
// characters only when standard output is a UTF-8 terminal and NO_COLOR is not set.
StatsRun RunStats(const CommandOptions& options, UserSource& source, OutputFile& out);

// The user file's name as the outputs show it, UTF-8 without control
// characters: a DOS path from VX.CFG converted from code page 437, a host
// path as given; a control byte, or a byte of a host path that is not
// well-formed UTF-8, as \xHH.
std::string UserFileTitle(std::string_view name, bool dosPath);

}  // namespace vx::cli
