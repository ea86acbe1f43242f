// How many records a user file of a given length holds. The file is a
// plain sequence of 128-byte records without a header, so the count is a
// matter of its length alone; vx and vxutil count it the same way.
#pragma once

#include <cstdint>

#include "userfile/user_record.h"

namespace vx {

// Bytes per record in the user file: record n starts at (n - 1) * 128.
inline constexpr int kRecordLength = UserRecordSize;

// Records in a file of `size` bytes: size / 128 rounded to the nearest
// whole number, an exact half to the even neighbour, so a trailing partial
// record of more than 64 bytes counts (and then reads short). There is no
// 16-bit limit: files of millions of records are counted in full.
std::int64_t RecordCount(std::int64_t size);

}  // namespace vx
