// The two orders of the listings and the report as the output options ask
// for them. Natural order reads record after record, each name converted
// by ApplyNameOrder; the sorted order reads every record of the file,
// converts its name, keeps what the listing shows of it (ListedUser) and
// sorts those by name (listings/name_order.h).
#pragma once

#include <cstdint>
#include <functional>

#include "listings/name_order.h"
#include "listings/output_options.h"
#include "listings/users_in_order.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// When NameOrderOption is "ON", replaces the record's name by its LAST
// FIRST form (ConvertToLastFirst).
void ApplyNameOrder(UserRecord& record, const OutputOptions& options);

// Every record of the open user file as a listing shows it, names
// converted when NameOrderOption is "ON", sorted by name in the direction
// of DirectionOption (SortUsersByName); a large file's users hold their
// names only, the rest is read again as they are walked
// (ReadSortedUsersAgain). A record that cannot be read closes the file and
// stops the program (FileErrorStop); so does a file of more than
// kMostSortedRecords records, or one whose users cannot be held, with "Out
// of memory" (14), before anything is read.
SortedUsers LoadSortedUsers(int handle, std::int64_t recordCount, const OutputOptions& options,
                            const ColourScheme& scheme);

// The open user file's records read again for the walk in order
// (ForEachUserInOrder), a step boundary between two records. A record that
// cannot be read runs `beforeStop` (the report sends the lines it has
// gathered), closes the file and stops the program (FileErrorStop).
ReadUsersAgain ReadSortedUsersAgain(int handle, std::int64_t recordCount,
                                    const ColourScheme& scheme,
                                    std::function<void()> beforeStop = {});

}  // namespace vx
