// The board at a glance: counts over the whole user file gathered in one
// pass, in memory that does not grow with the file (apart from a 16-byte
// key a name to find duplicates, cli/duplicate_names.h), and without
// sorting the records. They are
// taken as the other commands of vxutil take them: the narrowing filters
// first, then the listable ones, or every record that passes with --all.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/duplicate_names.h"
#include "cli/failure.h"
#include "cli/record_filter.h"
#include "cli/user_source.h"
#include "userfile/user_fields.h"
#include "userfile/user_record.h"

namespace vx::cli {

// The windows of days before the newest last call that are counted.
inline constexpr std::array<int, 3> kCallWindows = {30, 90, 365};

// How many security levels are shown one by one; the rest are "other".
inline constexpr std::size_t kShownLevels = 15;

// The counters of the record that are summed up, from the field table.
inline constexpr std::array<UserField, 3> kStatsCounters = {
    UserField::CallCount, UserField::UploadCount, UserField::DownloadCount};

struct UserStats {
  std::int64_t records = 0;       // whole records read
  std::int64_t passed = 0;        // of those, passing the narrowing filters
  std::int64_t listable = 0;      // of those passing
  std::int64_t notListable = 0;   // of those passing
  std::int64_t newUserSlots = 0;  // of those passing: the NEWUSER placeholder
  bool all = false;               // --all: every record passing is counted
  // Everything below is over the counted records: the listable ones of
  // those passing, or all of those passing with --all.
  std::int64_t counted = 0;
  std::int64_t noLastCall = 0;  // whose last call is no real day (MM-DD-YY)
  // Names (the 31 bytes as stored, so trailing blanks aside) that more
  // than one record holds, and how many records hold them. The NEWUSER
  // placeholder is not a name.
  std::int64_t duplicateNames = 0;
  std::int64_t duplicateRecords = 0;

  // The newest last call of any whole record of the file, whatever the
  // filters, as YYYYMMDD; nothing when no record holds a real day.
  std::optional<int> newestCall;
  // Counted records whose last call is on the newest day or one of the
  // N - 1 days before it, for each N of kCallWindows.
  std::array<std::int64_t, kCallWindows.size()> calledWithin{};

  // Counted records by the month of their last call: every month from the
  // earliest to the latest one that holds a call, empty months included.
  struct Month {
    int year = 0;
    int month = 0;  // 1 to 12
    std::int64_t users = 0;
  };
  std::vector<Month> months;

  // The security levels of the counted records: the kShownLevels levels
  // that most records hold (of equal counts the lower level), in level
  // order, and the rest together.
  struct Level {
    int level = 0;
    std::int64_t users = 0;
  };
  std::vector<Level> levels;
  std::int64_t distinctLevels = 0;
  std::int64_t otherLevels = 0;      // levels not among `levels`
  std::int64_t otherLevelUsers = 0;  // records holding them

  // Each counter of kStatsCounters over the counted records, as stored
  // (signed 16-bit values): the total and the median, the middle value,
  // or the mean of the two middle ones for an even count.
  struct Counter {
    UserField field = UserField::CallCount;
    std::int64_t total = 0;
    std::optional<double> median;  // nothing when no record is counted
  };
  std::array<Counter, kStatsCounters.size()> counters{};
};

// A bar of a distribution: its label and its count.
struct StatsRow {
  std::string label;  // "1994-01"; a level "10"; "other"
  std::int64_t users = 0;
};

// The months as rows, labelled YYYY-MM.
std::vector<StatsRow> MonthRows(const UserStats& stats);
// The shown levels as rows, labelled with the level, and, when there are
// other levels, a last row "other".
std::vector<StatsRow> LevelRows(const UserStats& stats);

// A median as a decimal number: "12", "-3", "12.5".
std::string MedianText(double median);

// A day YYYYMMDD as ISO 8601, YYYY-MM-DD.
std::string IsoDay(int yyyymmdd);

// The counts in the making, one record at a time.
class StatsTally {
 public:
  // Names whose hashes agree are compared as `readAgain` reads them from
  // the file; without it every name is kept as it comes.
  explicit StatsTally(const RecordFilter& filter, ReadAgain readAgain = {});
  ~StatsTally();
  StatsTally(const StatsTally&) = delete;
  StatsTally& operator=(const StatsTally&) = delete;

  // Makes room for about this many records, when the file's length tells.
  void Reserve(std::int64_t records);
  // Takes one whole record of the file.
  void Add(const UserRecord& record);
  // Compares the names that may be held twice, reading them again from
  // the file; an empty failure, or that of the reading.
  Failure FinishNames();
  // The counts of the records taken; once taken, no more records count
  // towards the duplicate names.
  UserStats Result() const;

 private:
  struct Tables;  // the histograms and the names, large enough to live on the heap
  const RecordFilter& filter_;
  UserStats stats_;
  std::unique_ptr<Tables> tables_;
};

// Reads every record of the open file into the counts, and again the
// records whose names must be compared. An empty failure, that of the
// record that could not be read, or that of a file of more than
// kMostTalliedRecords records (a stream is stopped at the first beyond).
Failure GatherUserStats(UserSource& source, const RecordFilter& filter, UserStats& stats);

}  // namespace vx::cli
