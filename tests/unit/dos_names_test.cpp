/*
 * Checks pattern matching, conversion to DOS form, case folding and wildcard detection against
 * tables of literal inputs and expected results. The tests work on strings alone, with no fixture,
 * files or drive map, so they can run in any order.
 */
#include "platform/dos_names.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(DosNames, FcbRulesRegardlessOfCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A "?" also matches the blank past the end of a field: "FILE?" takes FILE and FILES but not
  // FILE12, which is one character too long. "A?C" fails on AB because C then meets that blank.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", ".hidden", true},
      {"USERS.*", "USERS", true},
      {"FILE?.TXT", "FILE.TXT", true},
      {"FILE?.TXT", "files.txt", true},
      {"FILE?.TXT", "FILE12.TXT", false},
      {"*", "README", true},
      {"*", "FILE.TXT", false},  // "*" has an empty extension field
      {"*.", "README", true},
      {"*.TXT", "file.txt", true},
      {"?????", "USERS", true},
      {"????", "USERS", false},
      {"A?C", "AB", false},
      {"U*S.X", "UABC.X", true},  // "*" fills the rest of its field
      {"A.B.*", "a.b.c", true},   // split at the last dot
      {"A.*", "a.b.c", false},
      {"LONGFILENAME.*", "longfilename.dat", true},
      {"É*", "é1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosPatternMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DosNames, DosForms) {
  EXPECT_EQ(DosFormOfHostName("README"), "README");
  EXPECT_EQ(DosFormOfHostName("été"), "\x82t\x82");
  EXPECT_EQ(DosFormOfHostName("日本"), "__");
  EXPECT_EQ(DosFormOfHostName("a\\b:c*?"), "a_b_c__");
  EXPECT_EQ(DosFormOfHostName("\xff"), "_");
}

TEST(DosNames, FoldedNamesCompareRegardlessOfCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Bytes that are not valid UTF-8 stay distinct from each other, and the lone byte \xc3 is not
  // taken for the character U+00C3.
  const Case cases[] = {
      {"users", "USERS", true}, {"été", "ÉTÉ", true}, {"ÿ", "Ÿ", true},
      {"ƒ", "Ƒ", true},         {"ας", "ΑΣ", true},   {"users", "user", false},
      {"\xff", "\xfe", false},  {"\xc3", "Ã", false}, {"a_b", "a-b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.same) << c.a << " " << c.b;
}

TEST(DosNames, WildcardsAreStarAndQuestionMark) {
  EXPECT_TRUE(HasWildcard("*.TXT"));
  EXPECT_TRUE(HasWildcard("FILE?"));
  EXPECT_FALSE(HasWildcard("USERS.DAT"));
  EXPECT_FALSE(HasWildcard(""));
}

}  // namespace
}  // namespace vx
