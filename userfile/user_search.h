// The rule by which one user is found by name: the find tool of vx and
// vxutil's show look a name up the same way.
#pragma once

#include <string>
#include <string_view>

#include "userfile/user_record.h"

namespace vx {

// The name the find tool looks for: the typed text without its trailing
// blanks, letters a to z in upper case; leading blanks and every other
// byte stay.
std::string SearchName(std::string_view typed);

// The find tool's match: the record's name, trailing blanks removed,
// equals the search name byte for byte. The stored name is not upper-cased,
// so a name kept in lower case is never found. Every record counts,
// listable or not.
bool MatchesSearchName(const UserRecord& record, std::string_view searchName);

// What the operator is told when no record matches.
inline constexpr std::string_view kNoUserFoundText =
    "No User by that name found! All records have been checked!";

}  // namespace vx
