// One user's line of the delimited file VX_DEL.TXT: 24 items, each between
// double quotes, separated by commas, ended by CR LF. vx's export writes it
// to the file, vxutil's export to a file or a pipe.
#pragma once

#include <cstddef>
#include <string>

#include "userfile/output_buffer.h"
#include "userfile/user_fields.h"
#include "userfile/user_record.h"

namespace vx {

// The longest line there can be: every item as long as an item can be,
// between its quotes and after its comma, and the CR LF.
inline constexpr std::size_t kLongestDelimitedLine = kUserFieldCount * (kLongestExportText + 3) + 2;

// Writes the record's line of VX_DEL.TXT, CR LF included, at `out` (room
// for kLongestDelimitedLine bytes) and returns its end. Nothing inside an
// item is escaped; the password is never written (item 3 is always empty).
char* PutDelimitedLine(char* out, const UserRecord& record);

// The same line appended to `out`, formatted straight into it.
void AppendDelimitedLine(OutputBuffer& out, const UserRecord& record);

// The same line as a text of its own.
std::string DelimitedLine(const UserRecord& record);

}  // namespace vx
