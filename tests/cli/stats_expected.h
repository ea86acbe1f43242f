// What vxutil stats should find in a crafted user file, counted here
// from the users as the test wrote them, with none of the program's
// decoders: the stored name is the text cut or padded to 31 bytes, a
// 16-bit field the value taken modulo 2^16, the last call's first eight
// characters a day MM-DD-YY (a two-digit year of 80 or more is 19YY, below
// 80 20YY) that the calendar of <chrono> accepts, and the medians those of
// the sorted values.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crafted_users.h"

namespace vx::test {

struct ExpectedStats {
  std::int64_t records = 0, passed = 0, listable = 0, notListable = 0, newUserSlots = 0;
  std::int64_t counted = 0, noLastCall = 0, duplicateNames = 0, duplicateRecords = 0;
  std::optional<std::chrono::sys_days> newest;
  std::map<int, std::int64_t> calledWithin;                  // days -> records
  std::vector<std::pair<std::string, std::int64_t>> months;  // YYYY-MM, every month between
  std::map<int, std::int64_t> levels;                        // every level held
  std::vector<std::pair<int, std::int64_t>> shownLevels;     // the 15 most held, in level order
  std::int64_t otherLevels = 0, otherLevelUsers = 0;
  // CallCount, UploadCount, DownloadCount: total and median (twice the
  // median, to stay whole).
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> counters;
};

inline crafted::User Called(std::string name, int level, std::string lastCall) {
  crafted::User u;
  u.name = std::move(name);
  u.level = level;
  u.lastCall = std::move(lastCall);
  return u;
}

// The varied mix (odd names, levels of 0 and below, placeholders, counters
// past 16 bits, twenty years of last calls) and what it lacks: duplicate
// names, dates that are no day, and the years either side of the century
// rule.
inline std::vector<crafted::User> StatsBoard() {
  std::vector<crafted::User> users = crafted::Varied(700);
  users.push_back(Called("JOHN SMITH", 20, "02-29-96 10:00"));   // a leap day
  users.push_back(Called("JOHN SMITH ", 30, "02-29-95 10:00"));  // the same stored name; no day
  users.push_back(Called("john smith", 30, "13-01-95"));         // another name; no month 13
  users.push_back(Called("DORA DUPE", 40, ""));
  users.push_back(Called("DORA DUPE", 0, "01-01-99"));  // unlistable: not counted
  users.push_back(Called("DORA DUPE", 40, "00-00-00"));
  users.push_back(Called("OLD TIMER", 5, "01-01-80"));
  users.push_back(Called("NEW TIMER", 5, "12-31-79"));  // 2079: the newest of all
  users.push_back(crafted::Placeholder());
  return users;
}

inline int StoredWord(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

inline std::string StoredName(const crafted::User& u) {
  std::string name = u.name.substr(0, 31);
  name.resize(31, ' ');
  return name;
}

// The last call as a day, or nothing when it is not a real MM-DD-YY day.
inline std::optional<std::chrono::sys_days> LastCallDay(const crafted::User& u) {
  std::string text = u.lastCall.substr(0, 8);
  text.resize(8, ' ');
  for (int i : {0, 1, 3, 4, 6, 7})
    if (text[static_cast<std::size_t>(i)] < '0' || text[static_cast<std::size_t>(i)] > '9')
      return std::nullopt;
  if (text[2] != '-' || text[5] != '-') return std::nullopt;
  const int month = std::stoi(text.substr(0, 2)), day = std::stoi(text.substr(3, 2));
  const int yy = std::stoi(text.substr(6, 2));
  const std::chrono::year_month_day date{std::chrono::year{yy >= 80 ? 1900 + yy : 2000 + yy},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

inline std::string MonthLabel(std::chrono::sys_days day) {
  const std::chrono::year_month_day date{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()));
  return text;
}

inline std::string IsoDate(std::chrono::sys_days day) {
  const std::chrono::year_month_day date{day};
  char text[16];
  std::snprintf(text, sizeof text, "%s-%02u", MonthLabel(day).c_str(),
                static_cast<unsigned>(date.day()));
  return text;
}

// `passes` stands for the narrowing filters of the command line; `all`
// for --all.
inline ExpectedStats Expect(
    const std::vector<crafted::User>& users,
    const std::function<bool(const crafted::User&)>& passes =
        [](const crafted::User&) { return true; },
    bool all = false) {
  ExpectedStats e;
  const std::string placeholder = "NEWUSER" + std::string(24, ' ');
  std::map<std::string, std::int64_t> names;
  std::vector<std::chrono::sys_days> days;
  std::map<std::string, std::vector<int>> values;
  for (const crafted::User& u : users) {
    ++e.records;
    const std::optional<std::chrono::sys_days> day = LastCallDay(u);
    if (day && (!e.newest || *day > *e.newest)) e.newest = day;
    if (!passes(u)) continue;
    ++e.passed;
    const bool isPlaceholder = StoredName(u) == placeholder;
    const bool listable = !isPlaceholder && StoredWord(u.level) > 0;
    listable ? ++e.listable : ++e.notListable;
    if (isPlaceholder) ++e.newUserSlots;
    if (!listable && !all) continue;
    ++e.counted;
    if (day)
      days.push_back(*day);
    else
      ++e.noLastCall;
    ++e.levels[StoredWord(u.level)];
    if (!isPlaceholder) ++names[StoredName(u)];
    values["CallCount"].push_back(StoredWord(u.calls));
    values["UploadCount"].push_back(StoredWord(u.uploads));
    values["DownloadCount"].push_back(StoredWord(u.downloads));
  }
  for (const auto& [name, n] : names)
    if (n > 1) {
      ++e.duplicateNames;
      e.duplicateRecords += n;
    }
  for (const int window : {30, 90, 365}) {
    e.calledWithin[window] = 0;
    for (const std::chrono::sys_days day : days)
      if ((*e.newest - day).count() < window) ++e.calledWithin[window];
  }
  if (!days.empty()) {
    std::map<std::string, std::int64_t> byMonth;
    for (const std::chrono::sys_days day : days) ++byMonth[MonthLabel(day)];
    const auto [first, last] = std::minmax_element(days.begin(), days.end());
    std::chrono::year_month ym{std::chrono::year_month_day{*first}.year(),
                               std::chrono::year_month_day{*first}.month()};
    const std::chrono::year_month end{std::chrono::year_month_day{*last}.year(),
                                      std::chrono::year_month_day{*last}.month()};
    for (; ym <= end; ym += std::chrono::months{1}) {
      const std::string label = MonthLabel(std::chrono::sys_days{ym / 1});
      e.months.emplace_back(label, byMonth.count(label) ? byMonth[label] : 0);
    }
  }
  std::vector<std::pair<int, std::int64_t>> held(e.levels.begin(), e.levels.end());
  std::stable_sort(held.begin(), held.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (i < 15) {
      e.shownLevels.push_back(held[i]);
    } else {
      ++e.otherLevels;
      e.otherLevelUsers += held[i].second;
    }
  }
  std::sort(e.shownLevels.begin(), e.shownLevels.end());
  for (auto& [name, list] : values) {
    std::sort(list.begin(), list.end());
    std::int64_t total = 0;
    for (const int v : list) total += v;
    const std::size_t n = list.size();
    e.counters[name] = {total, n == 0 ? 0 : std::int64_t{list[(n - 1) / 2]} + list[n / 2]};
  }
  return e;
}

}  // namespace vx::test
