// The stats command's counts as one JSON object, UTF-8, for scripts.
#pragma once

#include <string>
#include <string_view>

#include "cli/stats/user_stats.h"

namespace vx::cli {

// The object, pretty-printed over several lines, "\n" ended. Members:
// UserFile (the title, UTF-8), Records, PassedFilters, Listable,
// NotListable, NewUserSlots, All, Counted, NoValidLastCall,
// DuplicateNames, DuplicateNameRecords, NewestLastCall (YYYY-MM-DD or
// null), CalledWithin ({"30": N, "90": N, "365": N}), LastCallByMonth
// ([{"Month": "YYYY-MM", "Users": N}, ...]), SecurityLevels ([{"Level": N,
// "Users": N}, ...]), DistinctLevels, OtherLevels ({"Levels": N, "Users":
// N}) and Counters ({"CallCount": {"Total": N, "Median": N or null}, ...}).
std::string StatsJson(const UserStats& stats, std::string_view title);

}  // namespace vx::cli
