// The two orders of the listings and the report, and the LAST FIRST name
// form. Natural order reads record after record; the sorted order loads
// every record of the file into a table sized to the file, converts the
// names, and sorts an index over it by the 31-byte name as raw bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// The last word first: "JOHN Q ADAMS" gives "ADAMS, JOHN Q". Blanks
// (code 32 only) at both ends are removed first; a single word, or
// nothing, comes back trimmed.
std::string LastFirstName(std::string_view name);

// When NameOrderOption is "ON", replaces the record's name by its LAST
// FIRST form, cut to 31 characters or blank-padded.
void ApplyNameOrder(UserRecord& record);

// Entry k becomes start + k for k = 0 .. count - 1.
void FillIndex(std::vector<std::int32_t>& index, std::int32_t start, std::int64_t count);

// Orders the first `count` index entries so that the members they name are
// ascending (direction 0) or descending (any other value), comparing the
// `memberSize` bytes at `memberOffset` of each element as unsigned bytes.
// Entry value v names table[v]. Only the index moves. O(n log n).
void IndexSort(const std::vector<UserRecord>& table, std::vector<std::int32_t>& index,
               std::int64_t count, int direction, int memberOffset, int memberSize);

// Every record of the open user file, names converted when
// NameOrderOption is "ON", and the index sorted by name in the direction
// of DirectionOption. A record that cannot be read closes the file and
// stops the program (FileErrorStop).
struct SortedUsers {
  std::vector<UserRecord> table;     // record r at table[r - 1]
  std::vector<std::int32_t> index;   // the walk: table[index[p]] for p = 0 .. size - 1
};
SortedUsers LoadSortedUsers(int handle, std::int64_t recordCount, const ColourScheme& scheme);

}  // namespace vx
