#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(AsciiUpper, OnlyTheLettersAToZChange) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const char expected = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : c;
    EXPECT_EQ(AsciiUpper(c), expected) << "code " << code;
  }
}

TEST(AsciiUpper, TextKeepsEveryOtherByte) {
  struct Case {
    std::string text, upper;
  };
  const Case cases[] = {
      {"", ""},
      {"c:\\bbs\\users", "C:\\BBS\\USERS"},
      {"o'brien-{~}`@[", "O'BRIEN-{~}`@["},          // the neighbours of the letters stay
      {"m\x81ller \x84\x94", "M\x81LLER \x84\x94"},  // CP437 ü, ä, ö are no ASCII letters
      {std::string("a\0b\xff", 4), std::string("A\0B\xff", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiUpper(c.text), c.upper) << c.text;
}

}  // namespace
}  // namespace vx
