// The bulletin's rankings: for each section, the users with the highest
// value, highest first, in memory that does not grow with the file. A
// user takes part when he passes the filters (the listable users, as the
// other outputs take them), is not left out by name, and has a value: a
// counter above 0, or a date that names a real day. The last callers are
// ranked by the time of the last call too. Equal values keep the order of
// the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bulletin/bulletin_options.h"
#include "cli/record_filter.h"
#include "userfile/user_record.h"

namespace vx::cli {

// One ranked user: what the bulletin shows of him.
struct RankedUser {
  std::string name;        // the 31 bytes as stored, code page 437
  std::string city;        // the 24 bytes as stored
  int value = 0;           // what is shown: the counter, or the day as YYYYMMDD
  std::int64_t order = 0;  // what is ranked by, highest first
  std::int64_t record = 0;
};

// What a section ranks a record by and what it shows of it.
struct RankValue {
  std::int64_t order = 0;  // 0: the record is not ranked
  int value = 0;
};

// The users a section ranks, highest first, at most `capacity`.
class Ranking {
 public:
  explicit Ranking(int capacity = 0) : capacity_(static_cast<std::size_t>(capacity)) {}
  // Takes a user with his value: in place after every user of the same
  // order or higher, or not at all when the ranking is full of those.
  void Offer(const UserRecord& record, std::int64_t number, RankValue value);
  // The users ranked, highest first.
  const std::vector<RankedUser>& Users() const { return users_; }

 private:
  std::size_t capacity_;
  std::vector<RankedUser> users_;
};

// The value a section ranks a record by; an order of 0 where it ranks the
// record not at all (a counter of 0 or below, a date that is no real day).
// A counter and a day order as they are; the last call as its day and
// then its time, the characters after the date, " HH:MM", where they are
// one (a time of another form counts as the start of the day).
RankValue SectionValue(BulletinSection section, const UserRecord& record);

// The names that are left out, each as the find tool looks a name up.
class ExcludedNames {
 public:
  // Adds a name as typed, code page 437; a name that is blank is none.
  void Add(std::string_view typed);
  // Adds the names of a file's text, one a line (LF or CR LF ended), each
  // read as a command-line word is (UTF-8 or code page 437).
  void AddLines(std::string_view text);
  // True when the record's name is one of them, as the find tool matches.
  bool Excludes(const UserRecord& record) const;
  // How many names there are.
  std::size_t Size() const { return names_.size(); }

 private:
  std::vector<std::string> names_;  // search names
};

// Every section's ranking, gathered one record at a time.
class BulletinRankings {
 public:
  // `ranks`: how many users each section keeps, by BulletinSection.
  BulletinRankings(const RecordFilter& filter, const ExcludedNames& excluded,
                   const std::array<int, 5>& ranks);
  // Takes record `number` (from 1) of the file, in the file's order.
  void Add(std::int64_t number, const UserRecord& record);
  // One section's ranking.
  const Ranking& Of(BulletinSection section) const {
    return rankings_[static_cast<std::size_t>(section)];
  }

 private:
  const RecordFilter& filter_;
  const ExcludedNames& excluded_;
  std::array<Ranking, 5> rankings_;
};

}  // namespace vx::cli
