#include "cli/stats/stats_table.h"

#include <initializer_list>
#include <vector>

namespace vx::cli {

namespace {

constexpr std::size_t kLabelWidth = 30;  // the labels' column, indent included
constexpr std::size_t kValueWidth = 12;  // the values', right-aligned after it

// "  label ....... value" with each value right-aligned in its column,
// and a note after them when there is one.
void Line(std::string& out, std::string_view label, std::initializer_list<std::string_view> values,
          std::string_view note = {}) {
  std::string line = "  ";
  line += label;
  if (line.size() < kLabelWidth) line.append(kLabelWidth - line.size(), ' ');
  for (const std::string_view value : values) {
    line.append(value.size() < kValueWidth ? kValueWidth - value.size() : 1, ' ');
    line += value;
  }
  if (!note.empty()) {
    line += "  ";
    line += note;
  }
  out += line + "\n";
}

void Number(std::string& out, std::string_view label, std::int64_t value,
            std::string_view note = {}) {
  Line(out, label, {std::to_string(value)}, note);
}

// A section's heading, with the headings of its value columns over them.
void Heading(std::string& out, std::string_view title,
             std::initializer_list<std::string_view> columns = {}) {
  std::string line(title);
  std::size_t end = kLabelWidth;
  for (const std::string_view column : columns) {
    end += kValueWidth;
    line.append(line.size() + column.size() < end ? end - line.size() - column.size() : 1, ' ');
    line += column;
  }
  out += "\n" + line + "\n";
}

void Distribution(std::string& out, std::string_view title, const std::vector<StatsRow>& rows,
                  std::optional<BarGlyphs> bars) {
  if (bars) {
    Heading(out, std::string(title) + " (users)");
    out += ChartLines(rows, *bars);
  } else {
    Heading(out, title, {"users"});
    for (const StatsRow& row : rows) Number(out, row.label, row.users);
  }
  if (rows.empty()) out += "  none\n";
}

}  // namespace

std::string StatsTable(const UserStats& stats, std::string_view title,
                       std::optional<BarGlyphs> bars) {
  std::string out = "User file: ";
  out += title;
  out += "\n";

  Heading(out, "Records");
  Number(out, "in the file", stats.records);
  Number(out, "passing the filters", stats.passed);
  Number(out, "listable", stats.listable);
  Number(out, "not listable", stats.notListable);
  Number(out, "  NEWUSER slots", stats.newUserSlots);
  Number(out, "counted below", stats.counted, stats.all ? "(--all: all passing)" : "(listable)");
  Number(out, "no valid last-call date", stats.noLastCall);
  Number(out, "duplicate names", stats.duplicateNames,
         stats.duplicateNames > 0 ? "in " + std::to_string(stats.duplicateRecords) + " records"
                                  : std::string());

  Heading(out, "Last call");
  Line(out, "newest in the file", {stats.newestCall ? IsoDay(*stats.newestCall) : "none"});
  for (std::size_t w = 0; w < kCallWindows.size(); ++w)
    Number(out, "in the " + std::to_string(kCallWindows[w]) + " days up to it",
           stats.calledWithin[w]);

  Distribution(out, "Last call by month", MonthRows(stats), bars);
  Distribution(out, "Security level", LevelRows(stats), bars);
  if (stats.otherLevels > 0)
    out += "  (other: " + std::to_string(stats.otherLevels) + " more levels)\n";

  Heading(out, "Counter", {"total", "median"});
  for (const UserStats::Counter& counter : stats.counters)
    Line(out, PlainLabel(FieldEntry(counter.field).box),
         {std::to_string(counter.total), counter.median ? MedianText(*counter.median) : "-"});
  return out;
}

}  // namespace vx::cli
