// Names that more than one record holds, found in memory that does not
// depend on the names: each name taken is kept as an 8-byte key, 40 bits
// of its hash above its record number, and nothing is allocated per
// record. Once every name is in, the keys are sorted by a distribution on
// their top bits into a second block of keys (16 bytes a record at the
// most); only the records whose hashes agree are compared by their names,
// which are read again from the file (or, for input that cannot be read
// again, kept as they came). The check and the stats commands count their names so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cli/failure.h"
#include "cli/user_source.h"
#include "userfile/user_record.h"

namespace vx::cli {

// The most records check and stats read: a file of more is refused, an
// endless input stopped once it has brought one more. A key of each, and
// of a stream its name too, fit well within 1 GiB.
inline constexpr std::int64_t kMostTalliedRecords = std::int64_t{1} << 24;

using StoredName = std::array<std::uint8_t, UserNameWidth>;

// Reads the whole file again, in order, calling visit(number, record) for
// every whole record; an empty failure, or that of a read that failed.
using RecordVisit = std::function<void(std::int64_t, const UserRecord&)>;
using ReadAgain = std::function<Failure(const RecordVisit& visit)>;

// The way to read `source` again: rewound, its whole records in order;
// none for a stream, which gives its records only once.
ReadAgain ReadAgainOf(UserSource& source);

class DuplicateNames {
 public:
  // Without `readAgain`, every name is kept as it comes (31 bytes more a
  // record), for input that can be read only once.
  explicit DuplicateNames(ReadAgain readAgain = {});
  ~DuplicateNames();
  DuplicateNames(const DuplicateNames&) = delete;
  DuplicateNames& operator=(const DuplicateNames&) = delete;

  // Makes room for about this many names.
  void Reserve(std::int64_t names);
  // Takes the 31 bytes at `name` of record `record` (from 1, at most
  // kMostTalliedRecords); records come in increasing order.
  void Add(std::int64_t record, const std::uint8_t* name);
  // Finds the names held more than once among those taken; reads the file
  // again when some must be compared. An empty failure, or that of the
  // reading. Taking more names afterwards starts no new search.
  Failure Resolve();

  // A name held by several records, and where its records lie in
  // `records`: ascending, from `from` on, `count` of them.
  struct Name {
    StoredName name;
    std::size_t from = 0;
    std::size_t count = 0;
  };
  // The names found, in the order of their first record (after Resolve).
  const std::vector<Name>& Names() const { return names_; }
  const std::vector<std::uint32_t>& Records() const { return records_; }
  // Records holding one of those names.
  std::int64_t DuplicateRecords() const { return static_cast<std::int64_t>(records_.size()); }

 private:
  const StoredName& NameOf(std::uint32_t record) const;

  ReadAgain readAgain_;
  // Each name's key: the top 40 bits of its hash above its record number.
  std::vector<std::uint64_t> keys_;
  static constexpr std::size_t kKeptBlock = std::size_t{1} << 16;
  // Every name by record, without readAgain, kKeptBlock to a block.
  std::vector<std::unique_ptr<StoredName[]>> kept_;
  std::vector<std::uint32_t> reread_;  // records read again, ascending
  std::vector<StoredName> rereadNames_;
  std::vector<Name> names_;
  std::vector<std::uint32_t> records_;
  bool resolved_ = false;
};

}  // namespace vx::cli
