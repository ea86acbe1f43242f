#include "listings/user_ordering.h"

#include <cstring>
#include <functional>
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

namespace {

// Closes the file, then stops the program with the error of the read
// that failed; closing resets the error number, which the stop still has
// to show.
[[noreturn]] void StopClosed(int handle, const ColourScheme& scheme) {
  const int error = FileErrorNumber;
  FileClose(handle);
  FileErrorNumber = error;
  FileErrorStop(scheme);
}

}  // namespace

void ApplyNameOrder(UserRecord& record, const OutputOptions& options) {
  if (options.NameOrderOption == "ON") ConvertToLastFirst(record);
}

SortedUsers LoadSortedUsers(int handle, std::int64_t recordCount, const OutputOptions& options,
                            const ColourScheme& scheme) {
  if (recordCount <= 0) return {};
  // What the sort needs of every record is held in memory: a file too
  // large for it is refused with the program's own warning, not ended by
  // a failed allocation (or one that takes the machine's memory). A small
  // file keeps every shown field; a large one only its names.
  LoadedUsers users(recordCount <= static_cast<std::int64_t>(kFieldsKeptUpTo));
  bool held = false;
  if (recordCount <= kMostSortedRecords) {
    try {
      users.Reserve(static_cast<std::size_t>(recordCount));
      held = true;
    } catch (const std::bad_alloc&) {
      users = LoadedUsers{};
    }
  }
  if (!held) {
    FileErrorNumber = kOutOfMemory;
    StopClosed(handle, scheme);
  }
  UserRecord record;
  {
    // Exactly recordCount users are added: they never move while their
    // pages are made ready.
    const PagesInAdvance ready(users.Block(), users.Room());
    for (std::int64_t r = 1; r <= recordCount; ++r) {
      if (r > 1) StepBoundary();
      // Every record read is whole: one that reads short stops the program
      // below, so the record needs no clearing first (clearing it cost as
      // much as the rest of the load).
      if (!FetchUserRecord(handle, r, record)) StopClosed(handle, scheme);
      // The conversion is made once, before sorting: the sort key is the
      // name as it will be shown, and listability is that of the converted
      // record. The option is read for every record, so an F3 pressed
      // during the load applies from the next record on.
      ApplyNameOrder(record, options);
      users.Add(record, IsListable(record));
    }
  }
  const int direction = options.DirectionOption == "OFF" ? 0 : 1;
  return SortUsersByName(std::move(users), direction);
}

ReadUsersAgain ReadSortedUsersAgain(int handle, std::int64_t recordCount,
                                    const ColourScheme& scheme, std::function<void()> beforeStop) {
  return [handle, recordCount, &scheme, beforeStop = std::move(beforeStop)](const UserTake& take) {
    UserRecord record;
    for (std::int64_t r = 1; r <= recordCount; ++r) {
      if (r > 1) StepBoundary();
      if (!FetchUserRecord(handle, r, record)) {
        const int error = FileErrorNumber;
        if (beforeStop) beforeStop();
        FileErrorNumber = error;
        StopClosed(handle, scheme);
      }
      take(static_cast<std::uint32_t>(r - 1), record);
    }
    return true;
  };
}

}  // namespace vx
