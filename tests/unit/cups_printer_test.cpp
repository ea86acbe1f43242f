#include "platform/cups_printer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vx {
namespace {

TEST(DriverQueueText, EveryByteIsItsGlyphAndOnlyTheReportsOwnEndsStayControls) {
  const struct {
    std::string line;
    std::string text;
  } cases[] = {
      {"AB 1\r\n", "AB 1\n"},                 // the line end
      {"\f\r\n", "\f"},                       // the form-feed line: the page end alone
      {"\r\n", "\n"},                         // an empty line
      {"\x81\x94\x82\r\n", "üöé\n"},          // code page 437 letters
      {std::string("N\0L\r\n", 5), "N L\n"},  // NUL shows as a blank
      {"\x1b[2J\r\n", "←[2J\n"},              // ESC as its glyph, never a control
      {"A\fB\r\n", "A♀B\n"},                  // a form feed of data
      {"A\r\nB\r\n", "A♪◙B\n"},               // CR LF of data
      {"\f\r\n\r\n", "♀♪◙\n"},                // not a form-feed line
      {"\f", "♀"},                            // no line end: all glyphs
      {"\xb0\xff\r\n", "░\u00a0\n"},          // the no-break space of code 255
  };
  for (const auto& c : cases) EXPECT_EQ(DriverQueueText(c.line), c.text) << c.line;
}

// A page of lines is told by its line ends, not by its CR LFs: each line
// converts as it would alone, so a CR LF of data stays glyphs and only the
// line that holds just a form feed becomes the page end.
TEST(DriverQueueText, APageOfLinesConvertsLineByLineAtTheEndsItIsGiven) {
  const std::vector<std::string> lines = {
      "  User Name\r\n", "\r\n", "A\r\nB \x81\r\n", "\f\r\n", "\x1b\r\n", "\f\r\n",
  };
  std::string bytes, expected;
  std::vector<std::size_t> ends;
  for (const std::string& line : lines) {
    bytes += line;
    ends.push_back(bytes.size());
    expected += DriverQueueText(line);
  }
  EXPECT_EQ(expected, "  User Name\n\nA♪◙B ü\n\f←\n\f");
  EXPECT_EQ(DriverQueueText(ReportLines{bytes, ends}), expected);
  // Bytes after the last end convert as one more line.
  const std::vector<std::size_t> first(ends.begin(), ends.begin() + 2);
  EXPECT_EQ(DriverQueueText(ReportLines{bytes, first}), "  User Name\n\nA♪◙B ü♪◙♀♪◙←♪◙♀\n");
}

TEST(CupsQueueKind, RawWithoutADriverTextWhereTheDriverTakesTextElseNone) {
  const struct {
    const char* makeAndModel;
    bool hasPpd;
    bool takesText;
    CupsQueueKind kind;
  } cases[] = {
      {"Local Raw Printer", false, true, CupsQueueKind::Raw},
      {"Local Raw Printer", true, true, CupsQueueKind::Raw},
      {"Some Printer", false, true, CupsQueueKind::Raw},  // no driver description
      {"", false, false, CupsQueueKind::Raw},
      {"Generic PDF Printer", true, true, CupsQueueKind::Text},
      {"HP LaserJet, driverless", true, true, CupsQueueKind::Text},
      {"Generic PDF Printer", true, false, CupsQueueKind::NoText},
      {"local raw printer", true, false, CupsQueueKind::NoText},  // the name is exact
  };
  for (const auto& c : cases)
    EXPECT_EQ(KindOfCupsQueue(c.makeAndModel, c.hasPpd, c.takesText), c.kind)
        << c.makeAndModel << " " << c.hasPpd << " " << c.takesText;
}

}  // namespace
}  // namespace vx
