// The on-screen listing of all users, main menu item 2: twenty users a
// page in a frame, in the file's natural order or sorted by name, each key
// showing the next page and Esc leaving at once.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// The menu entry: confirms the output options (result is emptied and used
// for the confirmation; Esc there lists nothing) and lists in natural
// order, reading into `record` with names converted as read, or hands over
// to DisplaySortedUserList when sorting is on.
void DisplayUserList(const std::string& fileSpec, OutputOptions& options, std::string& result,
                     UserRecord& record, const ColourScheme& scheme);

// The listing in name order, from a table of every record of the file
// loaded and sorted before the screen is drawn.
void DisplaySortedUserList(const std::string& fileSpec, const OutputOptions& options,
                           const ColourScheme& scheme);

}  // namespace vx
