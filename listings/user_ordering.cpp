#include "listings/user_ordering.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "listings/output_options.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "ui/timing.h"
#include "userfile/user_file_reader.h"

namespace vx {

void ApplyNameOrder(UserRecord& record, const OutputOptions& options) {
  if (options.NameOrderOption == "ON") ConvertToLastFirst(record);
}

SortedUsers LoadSortedUsers(int handle, std::int64_t recordCount, const OutputOptions& options,
                            const ColourScheme& scheme) {
  if (recordCount <= 0) return {};
  // The table is the whole file in memory: a file too large for it is
  // refused with the program's own warning, not ended by a failed
  // allocation (or one that takes the machine's memory).
  std::vector<UserRecord> table;
  if (recordCount <= kMostSortedRecords) {
    try {
      table.reserve(static_cast<std::size_t>(recordCount));
    } catch (const std::bad_alloc&) {
      table = {};
    }
  }
  if (static_cast<std::int64_t>(table.capacity()) < recordCount) {
    FileClose(handle);
    FileErrorNumber = kOutOfMemory;
    FileErrorStop(scheme);
  }
  for (std::int64_t r = 1; r <= recordCount; ++r) {
    if (r > 1) StepBoundary();
    // Each slot starts zeroed, just before the record is read into it.
    UserRecord& slot = table.emplace_back();
    if (!FetchUserRecord(handle, r, slot)) {
      // The file is closed before the program stops; closing resets the
      // error number, which the stop still has to show.
      const int error = FileErrorNumber;
      FileClose(handle);
      FileErrorNumber = error;
      FileErrorStop(scheme);
    }
    // The conversion is made once, before sorting: the sort key is the
    // name as it will be shown. The option is read for every record, so an
    // F3 pressed during the load applies from the next record on.
    ApplyNameOrder(slot, options);
  }
  const int direction = options.DirectionOption == "OFF" ? 0 : 1;
  return SortUsersByName(std::move(table), direction);
}

}  // namespace vx
