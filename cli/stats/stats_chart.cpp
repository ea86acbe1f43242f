#include "cli/stats/stats_chart.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/ascii.h"

namespace vx::cli {

namespace {

// The block characters of 1 to 8 eighths of a column.
constexpr std::string_view kEighths[] = {"▏", "▎", "▍", "▌", "▋", "▊", "▉", "█"};

// The narrowest bar a chart draws, however long its labels.
constexpr int kNarrowestBar = 10;

bool NamesUtf8(std::string_view name) {
  const std::string upper = AsciiUpper(name);
  return upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
}

// The locale name the C library takes for LC_CTYPE: the first of these
// that is set and not empty.
std::string_view CharacterLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return "C";
}

}  // namespace

BarGlyphs ChooseBarGlyphs(bool toTerminal, const char* noColor, bool utf8Locale) {
  const bool plainAsked = noColor && *noColor;
  return toTerminal && !plainAsked && utf8Locale ? BarGlyphs::Blocks : BarGlyphs::Ascii;
}

bool EnvironmentLocaleIsUtf8() {
  // A locale object of its own, so that the program's locale stays "C".
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    const bool utf8 = NamesUtf8(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return utf8;
  }
  return NamesUtf8(CharacterLocaleName());
}

std::string Bar(std::int64_t count, std::int64_t most, int width, BarGlyphs glyphs) {
  const int steps = glyphs == BarGlyphs::Blocks ? 8 : 1;
  const std::int64_t full = static_cast<std::int64_t>(width) * steps;
  std::int64_t units = 0;
  if (count > 0 && most > 0)
    units = std::clamp<std::int64_t>((count * full * 2 + most) / (most * 2), 1, full);
  std::string bar;
  int columns = 0;
  if (glyphs == BarGlyphs::Blocks) {
    for (; units >= 8; units -= 8, ++columns) bar += kEighths[7];
    if (units > 0) {
      bar += kEighths[units - 1];
      ++columns;
    }
  } else {
    columns = static_cast<int>(units);
    bar.assign(static_cast<std::size_t>(columns), '#');
  }
  bar.append(static_cast<std::size_t>(std::max(0, width - columns)), ' ');
  return bar;
}

std::string ChartLines(const std::vector<StatsRow>& rows, BarGlyphs glyphs, int columns) {
  if (rows.empty()) return {};
  std::size_t labelWidth = 0, countWidth = 1;
  std::int64_t most = 0;
  for (const StatsRow& row : rows) {
    labelWidth = std::max(labelWidth, row.label.size());
    countWidth = std::max(countWidth, std::to_string(row.users).size());
    most = std::max(most, row.users);
  }
  // Two blanks, the label, a blank, the bar, a blank, the count.
  const int barWidth = std::max(
      kNarrowestBar, columns - 4 - static_cast<int>(labelWidth) - static_cast<int>(countWidth));
  std::string out;
  for (const StatsRow& row : rows) {
    const std::string count = std::to_string(row.users);
    out.append(2 + labelWidth - row.label.size(), ' ');
    out += row.label;
    out += ' ';
    out += Bar(row.users, most, barWidth, glyphs);
    out.append(countWidth - count.size() + 1, ' ');
    out += count;
    out += '\n';
  }
  return out;
}

}  // namespace vx::cli
