// The bulletin as the board shows it to its callers: code page 437 text
// with CR LF line ends, no line wider than 79 columns, plain or in colour
// (ANSI SGR codes only, and code page 437 line drawing). Under the board's
// name, centred, each section is a heading line and up to N ranked lines:
// the rank, the whole name (31 columns), the city/state (24) and the count
// or the date (ISO 8601), right-aligned. No byte of data is ever a control
// byte in the bulletin: a caller's terminal would act on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/bulletin/bulletin_options.h"
#include "cli/bulletin/bulletin_ranking.h"

namespace vx::cli {

// The widest line of the bulletin.
inline constexpr int kBulletinColumns = 79;

// Text of the record or the command line as the bulletin holds it: every
// control byte (0 to 31 and 127) as '?', every other byte as it is.
std::string BoardText(std::string_view cp437);

// A section's value as the bulletin writes it: a count in decimal, a day
// YYYYMMDD as YYYY-MM-DD.
std::string ValueText(RankedBy by, int value);

// The whole bulletin: the board's name (`title`, code page 437; none when
// empty), then the sections in the order given, each with at most `top`
// users. With `ansi`, in colour, every line ending in the reset ESC[0m and
// the text too.
std::string BulletinText(const BulletinRankings& rankings,
                         const std::vector<BulletinSection>& sections, std::string_view title,
                         int top, bool ansi);

// A bulletin's code page 437 bytes as a UTF-8 terminal may show them: CR,
// LF and the colour codes (ESC [ digits and semicolons m) as they are,
// every other byte as the glyph vx's screen shows for it, so that nothing
// in it, a template's cursor movements included, acts on the terminal.
std::string BulletinForTerminal(std::string_view cp437);

}  // namespace vx::cli
