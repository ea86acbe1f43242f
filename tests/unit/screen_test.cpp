/*
 * Draws on the text screen and then reads the cells back with ScreenText and ScreenAttr, counting
 * rows from 1 to 25 and columns from 1 to 80. The drawing calls share one cursor, one pair of
 * teletype colours and one text window, so a test sets whichever of these it depends on before it
 * prints. PrintAt and PrintAtCursor leave the cursor where it was, while PrintText moves it and
 * can scroll the window.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace vx::test {
namespace {

using ScreenTest = ProgramTest;

// The attribute is fg % 16 + bg * 16, plus 128 when fg is 16 or more: 31 on 0 gives 15 + 128 =
// 143, and 16 on 1 gives 0 + 16 + 128 = 144. Splitting must restore the full 0 to 31 foreground.
TEST(Attributes, MakeAndSplitFollowThePcBitLayout) {
  struct Case {
    int fg, bg, attr;
  };
  for (const Case& c : std::vector<Case>{{15, 4, 79},
                                         {4, 7, 116},
                                         {0, 7, 112},
                                         {15, 0, 15},
                                         {1, 3, 49},
                                         {31, 0, 143},
                                         {16, 1, 144},
                                         {7, 0, 7}}) {
    EXPECT_EQ(MakeAttribute(c.fg, c.bg), c.attr) << c.fg << "/" << c.bg;
    int fg = -1, bg = -1;
    SplitAttribute(c.attr, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.attr;
    EXPECT_EQ(bg, c.bg) << c.attr;
  }
}

TEST_F(ScreenTest, PrintAtCursorKeepsTheCursorAndMinusOneKeepsAttributes) {
  // Gives row 3 a known attribute first, so that the 31 read back under "abc" can only have been
  // kept by the -1.
  PaintRegion(3, 1, 3, 80, 31);
  SetCursor(3, 10);
  PrintAtCursor("abc", -1);
  PrintAt("de", 79, 3, 13);
  EXPECT_EQ(ScreenText(3, 10, 5), "abcde");
  EXPECT_EQ(ScreenAttr(3, 10), 31);
  EXPECT_EQ(ScreenAttr(3, 13), 79);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorColumn(), 10);
  // Past column 80 the text goes on at the next row; past row 25 it stops.
  PrintAt("xyz", 7, 4, 79);
  EXPECT_EQ(ScreenText(4, 79, 2) + ScreenText(5, 1, 1), "xyz");
  PrintAt("12345", 7, 25, 78);
  EXPECT_EQ(ScreenText(25, 78, 3), "123");
}

TEST_F(ScreenTest, FramesOfEveryStyle) {
  const std::vector<std::pair<int, std::string>> cases = {{1, "\xDA\xC4\xBF\xB3\xC0\xD9"},
                                                          {2, "\xC9\xCD\xBB\xBA\xC8\xBC"},
                                                          {3, "\xD5\xCD\xB8\xB3\xD4\xBE"},
                                                          {4, "\xD6\xC4\xB7\xBA\xD3\xBD"},
                                                          {42, "******"}};
  for (const auto& [style, set] : cases) {
    // Each style starts from a fresh screen; otherwise the blank inside could not be told from
    // leftovers.
    ResetScreen();
    DrawFrame(2, 2, 5, 6, style, 10);
    // Collects the glyphs in the order of the table: top left, horizontal, top right, vertical,
    // bottom left, bottom right. Style 42 is the code of '*', which then serves for all six.
    const std::string got = ScreenText(2, 2, 1) + ScreenText(2, 3, 1) + ScreenText(2, 6, 1) +
                            ScreenText(3, 2, 1) + ScreenText(5, 2, 1) + ScreenText(5, 6, 1);
    EXPECT_EQ(got, set) << style;
    EXPECT_EQ(ScreenText(3, 3, 3), "   ") << "inside untouched";
    EXPECT_EQ(ScreenAttr(5, 6), 10);
  }
}

TEST_F(ScreenTest, SaveAndRestoreARegion) {
  FillScreen();
  const ScreenImage before = Screen();
  const RegionBuffer saved = SaveRegion(7, 37, 17, 44);
  ClearRegion(7, 37, 17, 44, 0);
  EXPECT_EQ(ScreenText(10, 37, 8), "        ");
  RestoreRegion(7, 37, 17, 44, saved);
  // Compares the whole screen, so a restore that spills outside the region fails too.
  EXPECT_EQ(Screen().cells, before.cells);
}

TEST_F(ScreenTest, TeletypeWrapsAndScrollsInsideItsWindow) {
  FillScreen();
  const std::string row2 = ScreenText(2), row23 = ScreenText(23);
  SetColours(15, 0);
  SetTextWindow(3, 22);
  EXPECT_EQ(CursorRow(), 3);
  SetCursor(22, 78);
  PrintText("ABCD", false);  // wraps past column 80 and scrolls rows 3-22
  EXPECT_EQ(ScreenText(21, 78, 3), "ABC");
  // D lands in column 1 of the row the scroll has just blanked, which leaves the cursor in column
  // 2.
  EXPECT_EQ(ScreenText(22, 1, 2), "D ");
  EXPECT_EQ(ScreenAttr(22, 1), 15);
  EXPECT_EQ(CursorRow(), 22);
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(ScreenText(2), row2);  // outside the window: untouched
  EXPECT_EQ(ScreenText(23), row23);
  // A line end on a row outside the window moves down without scrolling.
  SetCursor(1, 4);
  PrintText("\x1A", true);
  EXPECT_EQ(ScreenText(1, 4, 1), "\x1A");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(ScreenText(2), row2);
  // Control codes are glyphs, never actions.
  SetCursor(5, 1);
  // The length 8 is given because the text ends in a NUL, which a plain C string would drop.
  PrintText(std::string("\x1B[2J\r\n\a\0", 8), false);
  EXPECT_EQ(ScreenText(5, 1, 8), std::string("\x1B[2J\r\n\a\0", 8));
  EXPECT_EQ(CursorColumn(), 9);
}

TEST_F(ScreenTest, ClearScreenClearsTheWindowInTheTeletypeColours) {
  FillScreen();
  SetColours(7, 1);
  ClearScreen();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(ScreenText(r), std::string(80, ' ')) << r;
    // 7 on 1 is 7 + 1 * 16 = 23.
    EXPECT_EQ(ScreenAttr(r, 40), 23) << r;
  }
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ScreenTest, PrintColumnAndImageRegions) {
  SetCursor(8, 38);
  // Printing starts at index 1, counted from zero, so B:, C: and DD fill rows 8 to 10 from the
  // cursor's column.
  PrintColumn({"A:", "B:", "C:", "DD"}, 1, 3, 1, 3, 48);
  EXPECT_EQ(ScreenText(8, 38, 3), "B: ");
  EXPECT_EQ(ScreenText(10, 38, 3), "DD ");
  EXPECT_EQ(ScreenAttr(9, 38), 48);
  std::vector<Cell> image(2000);
  for (int i = 0; i < 2000; ++i) image[i] = Cell{static_cast<std::uint8_t>('0' + i % 10), 32};
  ShowImageRegion(12, 40, 12, 42, image);
  EXPECT_EQ(ScreenText(12, 40, 3), "901");  // cell 11*80+39 = 919
  EXPECT_EQ(ScreenAttr(12, 41), 32);
  EXPECT_EQ(ScreenText(11, 40, 1), " ");
}

}  // namespace
}  // namespace vx::test
