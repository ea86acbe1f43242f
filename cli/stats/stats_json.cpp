#include "cli/stats/stats_json.h"

#include "cli/text_encoding.h"

namespace vx::cli {

namespace {

void Member(std::string& out, std::string_view name, std::string_view value, bool last = false) {
  out += "  \"";
  out += name;
  out += "\": ";
  out += value;
  out += last ? "\n" : ",\n";
}

void Member(std::string& out, std::string_view name, std::int64_t value) {
  Member(out, name, std::to_string(value));
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  AppendJsonUtf8String(quoted, text);
  return quoted;
}

}  // namespace

std::string StatsJson(const UserStats& stats, std::string_view title) {
  std::string out = "{\n";
  Member(out, "UserFile", Quoted(title));
  Member(out, "Records", stats.records);
  Member(out, "PassedFilters", stats.passed);
  Member(out, "Listable", stats.listable);
  Member(out, "NotListable", stats.notListable);
  Member(out, "NewUserSlots", stats.newUserSlots);
  Member(out, "All", stats.all ? "true" : "false");
  Member(out, "Counted", stats.counted);
  Member(out, "NoValidLastCall", stats.noLastCall);
  Member(out, "DuplicateNames", stats.duplicateNames);
  Member(out, "DuplicateNameRecords", stats.duplicateRecords);
  Member(out, "NewestLastCall", stats.newestCall ? Quoted(IsoDay(*stats.newestCall)) : "null");

  std::string within = "{";
  for (std::size_t w = 0; w < kCallWindows.size(); ++w)
    within += (w == 0 ? "\"" : ", \"") + std::to_string(kCallWindows[w]) +
              "\": " + std::to_string(stats.calledWithin[w]);
  Member(out, "CalledWithin", within + "}");

  std::string months = "[";
  for (const StatsRow& row : MonthRows(stats))
    months += std::string(months.size() == 1 ? "\n" : ",\n") +
              "    {\"Month\": " + Quoted(row.label) + ", \"Users\": " + std::to_string(row.users) +
              "}";
  Member(out, "LastCallByMonth", months + (months.size() == 1 ? "]" : "\n  ]"));

  std::string levels = "[";
  for (const UserStats::Level& level : stats.levels)
    levels += std::string(levels.size() == 1 ? "\n" : ",\n") +
              "    {\"Level\": " + std::to_string(level.level) +
              ", \"Users\": " + std::to_string(level.users) + "}";
  Member(out, "SecurityLevels", levels + (levels.size() == 1 ? "]" : "\n  ]"));
  Member(out, "DistinctLevels", stats.distinctLevels);
  Member(out, "OtherLevels",
         "{\"Levels\": " + std::to_string(stats.otherLevels) +
             ", \"Users\": " + std::to_string(stats.otherLevelUsers) + "}");

  std::string counters = "{";
  for (const UserStats::Counter& counter : stats.counters)
    counters += std::string(counters.size() == 1 ? "\n" : ",\n") + "    " +
                Quoted(FieldEntry(counter.field).name) +
                ": {\"Total\": " + std::to_string(counter.total) +
                ", \"Median\": " + (counter.median ? MedianText(*counter.median) : "null") + "}";
  Member(out, "Counters", counters + "\n  }", true);
  return out + "}\n";
}

}  // namespace vx::cli
