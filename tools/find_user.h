// Main-menu tool 1: type a name on an empty detail form, see the first
// record whose name matches, or a red warning that none does.
#pragma once

#include <string>
#include <string_view>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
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

void FindUser(const std::string& userFileSpec, const OutputOptions& options, UserRecord& record,
              std::string& result, const ColourScheme& scheme);

// The not-found warning: signal 6, the name box red, a box for 75 ticks.
void NoUserFound(const ColourScheme& scheme);

}  // namespace vx
