// The name order's pure pieces, shared by vx's listings and report and by
// vxutil: the LAST FIRST name form, and the sort of an index over a table
// of records by the 31-byte name as raw bytes. Nothing here reads an
// option or a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "userfile/user_record.h"

namespace vx {

// The last word first: "JOHN Q ADAMS" gives "ADAMS, JOHN Q". Blanks
// (code 32 only) at both ends are removed first; a single word, or
// nothing, comes back trimmed.
std::string LastFirstName(std::string_view name);

// Replaces the record's name by its LAST FIRST form, cut to 31 characters
// or blank-padded; no other byte changes.
void ConvertToLastFirst(UserRecord& record);

// Entry k becomes start + k for k = 0 .. count - 1.
void FillIndex(std::vector<std::int32_t>& index, std::int32_t start, std::int64_t count);

// Orders the first `count` index entries so that the members they name are
// ascending (direction 0) or descending (any other value), comparing the
// `memberSize` bytes at `memberOffset` of each element as unsigned bytes.
// Entry value v names table[v]. Only the index moves. Entries whose
// members are equal keep the order they had. The sort runs on a compact
// array of keys, the member's first 16 bytes and the entry, sorted by
// their bytes (radix), and reads a member again only to tell apart two
// that agree in their first 16 bytes: the table is read once, in order.
void IndexSort(const std::vector<UserRecord>& table, std::vector<std::int32_t>& index,
               std::int64_t count, int direction, int memberOffset, int memberSize);

// A table of records and the walk over it in name order.
struct SortedUsers {
  std::vector<UserRecord> table;    // record r at table[r - 1]
  std::vector<std::int32_t> index;  // the walk: table[index[p]] for p = 0 .. size - 1
  // IsListable of the record at each position of the walk, taken as the
  // table was sorted, so that the walk reads no record it does not show.
  std::vector<std::uint8_t> listable;
};

// The screen-free core of the sorted order: takes a table whose names are
// already in the form to be shown and sorts an index over all of it by the
// 31-byte name, ascending for direction 0 and descending for any other
// value; users of the same name keep their file order. Reads no option and
// no file, so the program and the command-line companion build the same
// order.
SortedUsers SortUsersByName(std::vector<UserRecord> table, int direction);

// The record at position p of the walk. It asks the memory for the record
// a few positions on meanwhile, so that a walk over a large table does not
// wait for each record in turn.
inline const UserRecord& WalkRecord(const SortedUsers& users, std::size_t p) {
  constexpr std::size_t kAhead = 16;
  if (p + kAhead < users.index.size()) {
    const auto* ahead = users.table[static_cast<std::size_t>(users.index[p + kAhead])].bytes.data();
    // A record is two cache lines (it is kept on a 64-byte boundary).
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
  }
  return users.table[static_cast<std::size_t>(users.index[p])];
}

// The most records the sorted order holds in memory: 512 MiB of records,
// far beyond any board's user file and within a small machine's memory.
inline constexpr std::int64_t kMostSortedRecords = std::int64_t{1} << 22;

}  // namespace vx
