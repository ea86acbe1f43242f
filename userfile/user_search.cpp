#include "userfile/user_search.h"

namespace vx {

std::string UpperCaseLetters(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

std::string SearchName(std::string_view typed) {
  return UpperCaseLetters(TrimTrailingBlanks(std::string(typed)));
}

bool MatchesSearchName(const UserRecord& record, std::string_view searchName) {
  return TrimTrailingBlanks(UserName(record)) == searchName;
}

}  // namespace vx
