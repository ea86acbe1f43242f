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

// The names of the counted records, to find those held more than once:
// an open-addressing table over the 31 stored bytes, so that telling two
// names apart needs no sort and no allocation per record. The table soon
// outgrows the caches, so names are looked up a few records behind: each
// one's slot is fetched ahead while the ones before it are looked up.
class NameTally {
 public:
  // Makes room for about `names` names at once, so that a file of known
  // length is not rehashed on the way.
  void Reserve(std::int64_t names) {
    const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(names, 0, kMostReserved));
    std::size_t size = kFirstSize;
    while (size < wanted * 2) size *= 2;
    if (size > slots_.size()) Rehash(size);
  }

  // Takes one name.
  void Add(const std::uint8_t* name) {
    if (waiting_ == kAhead) LookUp(ahead_[first_]), first_ = (first_ + 1) % kAhead, --waiting_;
    Waiting& next = ahead_[(first_ + waiting_) % kAhead];
    std::memcpy(next.name.data(), name, UserNameWidth);
    next.hash = Hash(name);
    if (!slots_.empty()) __builtin_prefetch(&slots_[next.hash & (slots_.size() - 1)]);
    ++waiting_;
  }

  // Looks up the names still waiting.
  void Finish() {
    for (; waiting_ > 0; --waiting_, first_ = (first_ + 1) % kAhead) LookUp(ahead_[first_]);
  }

  // Names held by more than one record, and the records holding them.
  std::int64_t duplicateNames = 0;
  std::int64_t duplicateRecords = 0;

 private:
  // A slot holds the hash's top bits as a tag above the entry number + 1
  // (0 marks an empty slot); 40 bits of entries are more names than any
  // file can hold.
  static constexpr int kEntryBits = 40;
  static constexpr std::uint64_t kEntryMask = (std::uint64_t{1} << kEntryBits) - 1;
  static constexpr std::size_t kFirstSize = 1024;
  static constexpr std::int64_t kMostReserved = std::int64_t{1} << 24;
  static constexpr std::size_t kAhead = 16;  // names in flight

  struct Waiting {
    std::array<std::uint8_t, UserNameWidth> name;
    std::uint64_t hash;
  };

  // The 31 bytes as four words (the last one's top byte 0), mixed.
  static std::uint64_t Hash(const std::uint8_t* name) {
    std::array<std::uint64_t, 4> words{};
    std::memcpy(words.data(), name, UserNameWidth);
    std::uint64_t hash = 0x9e3779b97f4a7c15ull;
    for (const std::uint64_t word : words) {
      hash = (hash ^ word) * 0xff51afd7ed558ccdull;
      hash ^= hash >> 32;
    }
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 29);
  }

  void LookUp(const Waiting& w) {
    if ((names_ + 1) * 2 > slots_.size()) Rehash(std::max(kFirstSize, slots_.size() * 2));
    const std::uint64_t tag = w.hash >> kEntryBits;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(w.hash) & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = tag << kEntryBits | (names_ + 1);
        bytes_.append(reinterpret_cast<const char*>(w.name.data()), UserNameWidth);
        hashes_.push_back(w.hash);
        holders_.push_back(1);
        ++names_;
        return;
      }
      const std::uint64_t entry = (slot & kEntryMask) - 1;
      if (slot >> kEntryBits == tag &&
          std::memcmp(bytes_.data() + entry * UserNameWidth, w.name.data(), UserNameWidth) == 0) {
        std::uint8_t& held = holders_[entry];
        if (held == 1) {
          ++duplicateNames;
          duplicateRecords += 2;
          held = 2;
        } else {
          ++duplicateRecords;
        }
        return;
      }
    }
  }

  // Every name into a table of `size` slots, from the hashes kept in
  // order, so that no name is read again.
  void Rehash(std::size_t size) {
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::uint64_t entry = 0; entry < names_; ++entry) {
      const std::uint64_t hash = hashes_[entry];
      std::size_t at = static_cast<std::size_t>(hash) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = (hash >> kEntryBits) << kEntryBits | (entry + 1);
    }
  }

  std::vector<std::uint64_t> slots_;   // a power of two, at most half full
  std::string bytes_;                  // 31 bytes per name, in the order first seen
  std::vector<std::uint64_t> hashes_;  // each name's hash, in the same order
  std::vector<std::uint8_t> holders_;  // records per name: 1, or 2 for two or more
  std::uint64_t names_ = 0;
  std::array<Waiting, kAhead> ahead_{};
  std::size_t first_ = 0, waiting_ = 0;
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
  if (!placeholder) t.names.Add(record.bytes.data());
}

void StatsTally::Reserve(std::int64_t records) { tables_->names.Reserve(records); }

UserStats StatsTally::Result() const {
  // The names still on their way are looked up; taking more records after
  // this is as good as before.
  tables_->names.Finish();
  const Tables& t = *tables_;
  UserStats stats = stats_;
  stats.duplicateNames = t.names.duplicateNames;
  stats.duplicateRecords = t.names.duplicateRecords;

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
  StatsTally tally(filter);
  tally.Reserve(source.count);
  const Failure failure =
      ForEachRecord(source, [&tally](std::int64_t, const UserRecord& record, bool) {
        tally.Add(record);
        return true;
      });
  stats = tally.Result();
  return failure;
}

}  // namespace vx::cli
