// Horizontal bar charts in a terminal: one line per bar, its label, the
// bar and its count, within 80 columns. Bars are drawn with the Unicode
// block characters, in eighths of a column, where the output is a UTF-8
// terminal that has not asked for plain output, and with '#' otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/stats/user_stats.h"

namespace vx::cli {

enum class BarGlyphs { Blocks, Ascii };

// Blocks when the output goes to a terminal, NO_COLOR is unset or empty
// (`noColor` is its value, null when unset) and the locale's character
// set is UTF-8; '#' otherwise: in a pipe or a file, under NO_COLOR, or in
// a locale of another character set.
BarGlyphs ChooseBarGlyphs(bool toTerminal, const char* noColor, bool utf8Locale);

// True when the locale the environment names for characters (LC_ALL, else
// LC_CTYPE, else LANG) uses UTF-8. A locale that is not installed is
// judged by its name ("en_US.UTF-8", "C.utf8").
bool EnvironmentLocaleIsUtf8();

// A bar of `count` against the largest count `most`, `width` columns
// wide, padded with blanks to that width: the largest fills it, every
// other is in proportion, rounded to the nearest eighth of a column
// (Blocks) or column ('#'), and a count above 0 never vanishes.
std::string Bar(std::int64_t count, std::int64_t most, int width, BarGlyphs glyphs);

// The chart of the rows, one "\n"-ended line each: two blanks, the label
// right-aligned to the longest, the bar, and the count right-aligned, every line
// at most `columns` columns wide. Nothing for no rows.
std::string ChartLines(const std::vector<StatsRow>& rows, BarGlyphs glyphs, int columns = 80);

}  // namespace vx::cli
