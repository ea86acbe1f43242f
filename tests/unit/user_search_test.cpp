#include "userfile/user_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace std::string_literals;

TEST(UserSearch, TheSearchNameIsTheTypedTextTrimmedWithItsLettersInUpperCase) {
  struct Case {
    std::string typed, searchName;
  };
  const std::vector<Case> cases = {
      {"john doe", "JOHN DOE"},
      {"John Doe   ", "JOHN DOE"},
      {"  smith", "  SMITH"},                        // leading blanks stay
      {"o'brien-{~\x84\xE1", "O'BRIEN-{~\x84\xE1"},  // only a to z change
      {"smith\0 "s, "SMITH\0"s},                     // NUL is not a blank
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchName(c.typed), c.searchName) << c.typed;
}

TEST(UserSearch, ARecordMatchesWhenItsTrimmedStoredNameIsTheSearchName) {
  struct Case {
    std::string stored, searchName;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"SMITH", "SMITH", true},
      {"Smith", "SMITH", false},  // the stored name is not upper-cased
      {"SMITHSON", "SMITH", false},
      {" SMITH", "SMITH", false},
      {" SMITH", " SMITH", true},
      {"SMITH\0"s, "SMITH", false},
      {"", "", true},  // an all-blank name matches the empty search name
  };
  for (const Case& c : cases) {
    UserRecord record;
    SetUserName(record, c.stored);
    EXPECT_EQ(MatchesSearchName(record, c.searchName), c.matches) << c.stored;
  }
}

}  // namespace
}  // namespace vx
