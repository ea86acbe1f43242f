/*
 * Compares the number writers with std::to_string and with fixed columns; they write into a
 * caller's array and return the end of the text, which the tests use to build the string.
 */
#include "userfile/output_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace vx {
namespace {

// Every length a number can have, at the edges where the writing changes
// its way, against the standard library's decimal.
TEST(OutputBuffer, DecimalsAreTheStandardOnesAtEveryLength) {
  // The loop runs in 64 bits so that it can pass the 32-bit limit and stop; larger values are
  // skipped before the cast could cut them.
  for (std::uint64_t power = 1; power <= 10000000000u; power *= 10)
    for (const std::uint64_t value : {power - 1, power, power + 1, 2 * power + 3, 9 * power + 7}) {
      if (value > std::numeric_limits<std::uint32_t>::max()) continue;
      char text[10];
      const char* end = PutDecimal(text, static_cast<std::uint32_t>(value));
      ASSERT_EQ(std::string(static_cast<const char*>(text), end), std::to_string(value)) << value;
    }
  for (const long long value :
       {0ll, -1ll, -5ll, -32768ll, 32767ll, 4294967295ll, 4294967296ll,
        std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) {
    // The smallest value has 19 digits and a sign, which fills all 20 places.
    char text[20];
    const char* end = PutDecimal(text, value);
    ASSERT_EQ(std::string(static_cast<const char*>(text), end), std::to_string(value)) << value;
  }
}

// The width is a minimum: -32768 needs six places and is written whole in a column of five.
TEST(OutputBuffer, RightAlignedNumbersFillTheirColumnsWithBlanks) {
  struct Case {
    long long value;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {5, 5, "    5"},       {-5, 5, "   -5"}, {12345, 5, "12345"},
      {-32768, 5, "-32768"}, {0, 1, "0"},      {7, 0, "7"},
  };
  for (const Case& c : cases) {
    char text[24];
    const char* end = PutRightAligned(text, c.value, c.width);
    EXPECT_EQ(std::string(static_cast<const char*>(text), end), c.text) << c.value << " in " << c.width;
  }
}

}  // namespace
}  // namespace vx
