// One user's line in the on-screen listing of all users, as text: vx writes
// it on the list screen, vxutil's list writes it to a file or a pipe.
#pragma once

#include <cstddef>
#include <string>

#include "userfile/user_record.h"

namespace vx {

// Which listing a line belongs to: the security level takes 5 columns in
// natural order and 6 in name order.
enum class ListOrder { Natural, Sorted };

// A list line is 72 characters in natural order and 73 in name order; a
// level too long for its columns (-32768 in natural order) takes one more.
inline constexpr std::size_t kLongestListLine = 73;

// Writes one user's list line as it reads on screen from column 5 at
// `out` and returns its end: the first 29 characters of the name (the
// city/state is written over the last two), the city/state, the security
// level right-aligned, six blanks and the first 8 characters of the last
// call; bytes as stored.
char* PutListLine(char* out, const UserRecord& record, ListOrder order);

// The same line as a text of its own.
std::string ListLineText(const UserRecord& record, ListOrder order);

}  // namespace vx
