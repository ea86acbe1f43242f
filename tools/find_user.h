// Main-menu tool 1: type a name on an empty detail form, see the first
// record whose name matches, or a red warning that none does.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// Asks for a name on the empty detail form and shows the first record
// that matches it (MatchesSearchName), or the not-found warning.
void FindUser(const std::string& userFileSpec, const OutputOptions& options, UserRecord& record,
              std::string& result, const ColourScheme& scheme);

// The not-found warning: signal 6, the name box red, a box for 75 ticks.
void NoUserFound(const ColourScheme& scheme);

}  // namespace vx
