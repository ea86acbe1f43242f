#include "cli/stats/user_stats.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vx::cli {

namespace {

// Days counted from 1 January 1970 (negative before it), by the
// proleptic Gregorian calendar.
constexpr int CivilDayNumber(int year, int month, int day) {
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
constexpr int kFirstDay = CivilDayNumber(kFirstYear, 1, 1);
constexpr std::size_t kDays =
    static_cast<std::size_t>(CivilDayNumber(kFirstYear + kYears, 1, 1) - kFirstDay);

// One slot per value of a signed 16-bit field.
constexpr std::size_t kWordValues = 65536;
constexpr int kWordOffset = 32768;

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

// A month or day (0 to 99) in two digits.
std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

struct StatsTally::Tables {
  std::vector<std::int64_t> dayUsers = std::vector<std::int64_t>(kDays);
  std::vector<std::int64_t> monthUsers = std::vector<std::int64_t>(kMonths);
  std::vector<std::int64_t> levelUsers = std::vector<std::int64_t>(kWordValues);
  std::array<std::vector<std::int64_t>, kStatsCounters.size()> counterValues;
  DuplicateNames names;
  std::optional<int> newestDay;  // as an index into dayUsers

  explicit Tables(ReadAgain readAgain) : names(std::move(readAgain)) {
    for (auto& values : counterValues) values.assign(kWordValues, 0);
  }
};

StatsTally::StatsTally(const RecordFilter& filter, ReadAgain readAgain)
    : filter_(filter), tables_(std::make_unique<Tables>(std::move(readAgain))) {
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
  if (!placeholder) t.names.Add(stats_.records, record.bytes.data());
}

void StatsTally::Reserve(std::int64_t records) { tables_->names.Reserve(records); }

Failure StatsTally::FinishNames() { return tables_->names.Resolve(); }

UserStats StatsTally::Result() const {
  // Names kept as they came are compared here; names read again were
  // compared by FinishNames.
  static_cast<void>(tables_->names.Resolve());
  const Tables& t = *tables_;
  UserStats stats = stats_;
  stats.duplicateNames = static_cast<std::int64_t>(t.names.Names().size());
  stats.duplicateRecords = t.names.DuplicateRecords();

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
  // A median of whole numbers is whole or halfway between two.
  const auto twice = static_cast<long long>(median * 2);
  std::string text = std::to_string(twice / 2);
  if (twice % 2 != 0) text = (twice < 0 && twice / 2 == 0 ? "-0" : text) + ".5";
  return text;
}

std::string IsoDay(int yyyymmdd) {
  return std::to_string(yyyymmdd / 10000) + "-" + TwoDigits(yyyymmdd / 100 % 100) + "-" +
         TwoDigits(yyyymmdd % 100);
}

Failure GatherUserStats(UserSource& source, const RecordFilter& filter, UserStats& stats) {
  if (!source.stream && source.count > kMostTalliedRecords)
    return TooManyRecordsFailure(kMostTalliedRecords, "counted");
  StatsTally tally(filter, ReadAgainOf(source));
  tally.Reserve(source.count);
  bool tooMany = false;
  Failure failure = ForEachRecord(source, [&](std::int64_t n, const UserRecord& record, bool) {
    if (n > kMostTalliedRecords) {
      tooMany = true;
      return false;
    }
    tally.Add(record);
    return true;
  });
  if (tooMany) return TooManyRecordsFailure(kMostTalliedRecords, "counted");
  if (!failure) failure = tally.FinishNames();
  stats = tally.Result();
  return failure;
}

}  // namespace vx::cli
