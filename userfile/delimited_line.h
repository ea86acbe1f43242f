// One user's line of the delimited file VX_DEL.TXT: 24 items, each between
// double quotes, separated by commas, ended by CR LF. vx's export writes it
// to the file, vxutil's export to a file or a pipe.
#pragma once

#include <string>

#include "userfile/user_record.h"

namespace vx {

// The record's line of VX_DEL.TXT, CR LF included. Nothing inside an item
// is escaped; the password is never written (item 3 is always empty).
std::string DelimitedLine(const UserRecord& record);

// The same line appended to `out`, so that long runs build their output
// without a text per record.
void AppendDelimitedLine(std::string& out, const UserRecord& record);

}  // namespace vx
