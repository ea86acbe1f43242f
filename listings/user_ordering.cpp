#include "listings/user_ordering.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "listings/output_options.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/pages_in_advance.h"
#include "ui/timing.h"
#include "userfile/user_file_reader.h"

namespace vx {

void ApplyNameOrder(UserRecord& record, const OutputOptions& options) {
  if (options.NameOrderOption == "ON") ConvertToLastFirst(record);
}

SortedUsers LoadSortedUsers(int handle, std::int64_t recordCount, const OutputOptions& options,
                            const ColourScheme& scheme) {
  if (recordCount <= 0) return {};
  // What is listed of every record is held in memory: a file too large
  // for it is refused with the program's own warning, not ended by a
  // failed allocation (or one that takes the machine's memory).
  ListedUsers users;
  if (recordCount <= kMostSortedRecords) {
    try {
      users.reserve(static_cast<std::size_t>(recordCount));
    } catch (const std::bad_alloc&) {
      users = {};
    }
  }
  if (static_cast<std::int64_t>(users.capacity()) < recordCount) {
    FileClose(handle);
    FileErrorNumber = kOutOfMemory;
    FileErrorStop(scheme);
  }
  // Exactly recordCount users are added: they never move while their
  // pages are made ready.
  const PagesInAdvance ready(users.data(), users.capacity() * sizeof(ListedUser));
  UserRecord record;
  for (std::int64_t r = 1; r <= recordCount; ++r) {
    if (r > 1) StepBoundary();
    // Every record read is whole: one that reads short stops the program
    // below, so the slot needs no clearing first (clearing it cost as
    // much as the rest of the load).
    if (!FetchUserRecord(handle, r, record)) {
      // The file is closed before the program stops; closing resets the
      // error number, which the stop still has to show.
      const int error = FileErrorNumber;
      FileClose(handle);
      FileErrorNumber = error;
      FileErrorStop(scheme);
    }
    // The conversion is made once, before sorting: the sort key is the
    // name as it will be shown, and listability is that of the converted
    // record. The option is read for every record, so an F3 pressed during
    // the load applies from the next record on.
    ApplyNameOrder(record, options);
    users.push_back(ListedUserOf(record, static_cast<std::uint32_t>(r - 1), IsListable(record)));
  }
  const int direction = options.DirectionOption == "OFF" ? 0 : 1;
  return SortUsersByName(std::move(users), direction);
}

}  // namespace vx
