#include "cli/user_stats.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vx::cli {

namespace {

// Days counted from 1 January 1970 (negative before it), by the
// proleptic Gregorian calendar.
int CivilDayNumber(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int era = year / 400;  // the years here are never negative
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// ParseCallDate's two-digit years give 1980 to 2079.
constexpr int kFirstYear = 1980, kYears = 100;
constexpr std::size_t kMonths = kYears * 12;
const int kFirstDay = CivilDayNumber(kFirstYear, 1, 1);
const std::size_t kDays =
    static_cast<std::size_t>(CivilDayNumber(kFirstYear + kYears, 1, 1) - kFirstDay);

// One slot per value of a signed 16-bit field.
constexpr std::size_t kWordValues = 65536;
constexpr int kWordOffset = 32768;

// The names of the counted records, to find those held more than once:
// an open-addressing table over the 31 stored bytes, so that telling two
// names apart needs no sort and no allocation per record.
class NameTally {
 public:
  // Takes one name; returns how many records held it before, 0, 1 or 2
  // (2 for two or more).
  int Add(const std::uint8_t* name) {
    if ((names_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = Hash(name);
    const std::uint64_t tag = hash >> kEntryBits;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = tag << kEntryBits | (names_ + 1);
        bytes_.append(reinterpret_cast<const char*>(name), UserNameWidth);
        holders_.push_back(1);
        ++names_;
        return 0;
      }
      const std::uint64_t entry = (slot & kEntryMask) - 1;
      if (slot >> kEntryBits == tag &&
          std::memcmp(bytes_.data() + entry * UserNameWidth, name, UserNameWidth) == 0) {
        std::uint8_t& held = holders_[entry];
        const int before = held;
        held = static_cast<std::uint8_t>(std::min(held + 1, 2));
        return before;
      }
    }
  }

 private:
  // A slot holds the hash's top bits as a tag above the entry number + 1
  // (0 marks an empty slot); 40 bits of entries are more names than any
  // file can hold.
  static constexpr int kEntryBits = 40;
  static constexpr std::uint64_t kEntryMask = (std::uint64_t{1} << kEntryBits) - 1;

  // FNV-1a over the 31 bytes.
  static std::uint64_t Hash(const std::uint8_t* name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < UserNameWidth; ++i) hash = (hash ^ name[i]) * 1099511628211ull;
    return hash;
  }

  void Grow() {
    std::vector<std::uint64_t> old = std::exchange(slots_, {});
    slots_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t slot : old) {
      if (slot == 0) continue;
      const std::uint64_t entry = (slot & kEntryMask) - 1;
      const auto* name =
          reinterpret_cast<const std::uint8_t*>(bytes_.data()) + entry * UserNameWidth;
      std::size_t at = static_cast<std::size_t>(Hash(name)) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<std::uint64_t> slots_;   // a power of two, at most half full
  std::string bytes_;                  // 31 bytes per name, in the order first seen
  std::vector<std::uint8_t> holders_;  // records per name, 2 meaning two or more
  std::uint64_t names_ = 0;
};

// The median of `count` values given as a histogram over the 16-bit range.
std::optional<double> Median(const std::vector<std::int64_t>& histogram, std::int64_t count) {
  if (count == 0) return std::nullopt;
  // The values at 0-based positions (count - 1) / 2 and count / 2.
  const std::int64_t lowAt = (count - 1) / 2, highAt = count / 2;
  std::optional<int> low, high;
  std::int64_t seen = 0;
  for (std::size_t v = 0; v < histogram.size() && !high; ++v) {
    seen += histogram[v];
    const int value = static_cast<int>(v) - kWordOffset;
    if (!low && seen > lowAt) low = value;
    if (!high && seen > highAt) high = value;
  }
  return (static_cast<double>(*low) + static_cast<double>(*high)) / 2;
}

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

struct StatsTally::Tables {
  std::vector<std::int64_t> dayUsers = std::vector<std::int64_t>(kDays);
  std::vector<std::int64_t> monthUsers = std::vector<std::int64_t>(kMonths);
  std::vector<std::int64_t> levelUsers = std::vector<std::int64_t>(kWordValues);
  std::array<std::vector<std::int64_t>, kStatsCounters.size()> counterValues;
  NameTally names;
  std::optional<int> newestDay;  // as an index into dayUsers

  Tables() {
    for (auto& values : counterValues) values.assign(kWordValues, 0);
  }
};

StatsTally::StatsTally(const RecordFilter& filter)
    : filter_(filter), tables_(std::make_unique<Tables>()) {
  stats_.all = filter.all;
  for (std::size_t i = 0; i < kStatsCounters.size(); ++i)
    stats_.counters[i].field = kStatsCounters[i];
}

StatsTally::~StatsTally() = default;

void StatsTally::Add(const UserRecord& record) {
  Tables& t = *tables_;
  ++stats_.records;
  // The last call as a day and a month counted from the first of 1980.
  const std::optional<int> called = ParseCallDate(LastCall(record).substr(0, 8));
  std::size_t day = 0, month = 0;
  if (called) {
    const int y = *called / 10000, m = *called / 100 % 100, d = *called % 100;
    day = static_cast<std::size_t>(CivilDayNumber(y, m, d) - kFirstDay);
    month = static_cast<std::size_t>((y - kFirstYear) * 12 + m - 1);
    if (!t.newestDay || static_cast<int>(day) > *t.newestDay) {
      t.newestDay = static_cast<int>(day);
      stats_.newestCall = called;
    }
  }

  if (!PassesFilter(filter_, record)) return;
  ++stats_.passed;
  const bool listable = IsListable(record);
  const bool placeholder = IsNewUserPlaceholder(record);
  if (listable) {
    ++stats_.listable;
  } else {
    ++stats_.notListable;
    if (placeholder) ++stats_.newUserSlots;
  }
  if (!listable && !filter_.all) return;

  ++stats_.counted;
  if (called) {
    ++t.dayUsers[day];
    ++t.monthUsers[month];
  } else {
    ++stats_.noLastCall;
  }
  ++t.levelUsers[static_cast<std::size_t>(SecurityLevel(record) + kWordOffset)];
  for (std::size_t i = 0; i < kStatsCounters.size(); ++i) {
    const int value = FieldEntry(kStatsCounters[i]).number(record);
    stats_.counters[i].total += value;
    ++t.counterValues[i][static_cast<std::size_t>(value + kWordOffset)];
  }
  if (!placeholder) {
    const int before = t.names.Add(record.bytes.data());
    if (before == 1) {
      ++stats_.duplicateNames;
      stats_.duplicateRecords += 2;
    } else if (before == 2) {
      ++stats_.duplicateRecords;
    }
  }
}

UserStats StatsTally::Result() const {
  const Tables& t = *tables_;
  UserStats stats = stats_;

  if (t.newestDay) {
    const auto newest = static_cast<std::size_t>(*t.newestDay);
    for (std::size_t w = 0; w < kCallWindows.size(); ++w) {
      const std::size_t span = static_cast<std::size_t>(kCallWindows[w]);
      const std::size_t from = newest + 1 >= span ? newest + 1 - span : 0;
      std::int64_t users = 0;
      for (std::size_t d = from; d <= newest; ++d) users += t.dayUsers[d];
      stats.calledWithin[w] = users;
    }
  }

  std::size_t firstMonth = kMonths, lastMonth = 0;
  for (std::size_t m = 0; m < kMonths; ++m)
    if (t.monthUsers[m] != 0) {
      firstMonth = std::min(firstMonth, m);
      lastMonth = m;
    }
  for (std::size_t m = firstMonth; m <= lastMonth && firstMonth < kMonths; ++m)
    stats.months.push_back(
        {kFirstYear + static_cast<int>(m / 12), static_cast<int>(m % 12) + 1, t.monthUsers[m]});

  std::vector<UserStats::Level> held;
  for (std::size_t v = 0; v < kWordValues; ++v)
    if (t.levelUsers[v] != 0) held.push_back({static_cast<int>(v) - kWordOffset, t.levelUsers[v]});
  stats.distinctLevels = static_cast<std::int64_t>(held.size());
  // The most held levels first; of equal counts the lower level. Only the
  // first kShownLevels need to be in order.
  const auto shown = std::min(held.size(), kShownLevels);
  std::partial_sort(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(shown), held.end(),
                    [](const UserStats::Level& a, const UserStats::Level& b) {
                      return a.users != b.users ? a.users > b.users : a.level < b.level;
                    });
  stats.levels.assign(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(shown));
  std::sort(stats.levels.begin(), stats.levels.end(),
            [](const UserStats::Level& a, const UserStats::Level& b) { return a.level < b.level; });
  for (std::size_t i = shown; i < held.size(); ++i) {
    ++stats.otherLevels;
    stats.otherLevelUsers += held[i].users;
  }

  for (std::size_t i = 0; i < kStatsCounters.size(); ++i)
    stats.counters[i].median = Median(t.counterValues[i], stats.counted);
  return stats;
}

std::vector<StatsRow> MonthRows(const UserStats& stats) {
  std::vector<StatsRow> rows;
  for (const UserStats::Month& m : stats.months)
    rows.push_back({std::to_string(m.year) + "-" + TwoDigits(m.month), m.users});
  return rows;
}

std::vector<StatsRow> LevelRows(const UserStats& stats) {
  std::vector<StatsRow> rows;
  for (const UserStats::Level& l : stats.levels) rows.push_back({std::to_string(l.level), l.users});
  if (stats.otherLevels > 0) rows.push_back({"other", stats.otherLevelUsers});
  return rows;
}

std::string MedianText(double median) {
  // A median of 16-bit values is a whole number or one and a half.
  const auto twice = static_cast<long long>(median * 2);
  std::string text = std::to_string(twice / 2);
  if (twice % 2 != 0) text = (twice < 0 && twice / 2 == 0 ? "-0" : text) + ".5";
  return text;
}

std::string IsoDay(int yyyymmdd) {
  return std::to_string(yyyymmdd / 10000) + "-" + TwoDigits(yyyymmdd / 100 % 100) + "-" +
         TwoDigits(yyyymmdd % 100);
}

int GatherUserStats(UserSource& source, const RecordFilter& filter, UserStats& stats) {
  StatsTally tally(filter);
  const int error = ForEachRecord(source, [&tally](std::int64_t, const UserRecord& record) {
    tally.Add(record);
    return true;
  });
  stats = tally.Result();
  return error;
}

}  // namespace vx::cli
