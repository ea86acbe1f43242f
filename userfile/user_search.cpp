/*
 * Prepares typed text first, so matching needs only a trim and a compare.
 */
#include "userfile/user_search.h"

#include "platform/ascii.h"

namespace vx {

std::string SearchName(std::string_view typed) { return AsciiUpper(TrimTrailingBlanks(typed)); }

bool MatchesSearchName(const UserRecord& record, std::string_view searchName) {
  // An empty search name matches an all-blank record name.
  return TrimTrailingBlanks(UserName(record)) == searchName;
}

}  // namespace vx
