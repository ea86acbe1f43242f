/*
 * Checks the file viewer by running it on small files in a temporary drive and comparing the
 * screen with the expected text, frame and colours. Most tests write a file, hand a key script to
 * View, and let the viewer run until the Esc that View adds. An F1 in the script fires the handler
 * installed by SetUp, which appends a picture of the window to snaps while the viewer is still
 * open. The assertions run after the viewer has returned, so they read snaps and not the live
 * screen. Tests that loop over cases call SetUp again to start each case clean.
 */
#include "ui/file_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture.h"
#include "temp_drive.h"

namespace vx::test {
namespace {

Key X(int scanCode) { return ExtendedKey(scanCode); }
const Key kDown = X(scan::Down), kUp = X(scan::Up), kPgDn = X(scan::PgDn), kPgUp = X(scan::PgUp),
          kHome = X(scan::Home), kLeft = X(scan::Left), kRight = X(scan::Right),
          kCtrlLeft = X(scan::CtrlLeft), kEsc = CharKey(27);
// F1 in a script photographs the viewer: its handler runs inside the
// viewer's key wait.
const Key kSnap = X(scan::F1);

// The help text's window: corner row 4, column 4, 72 x 15.
constexpr int kR0 = 4, kC0 = 4, kWidth = 72, kHeight = 15;

std::vector<Key> Times(const Key& key, int n) {
  return std::vector<Key>(static_cast<std::size_t>(n), key);
}
// The left list is taken by value, so it can be extended and returned while the caller's list
// stays unchanged.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "Line 01" ... numbered lines, each ended by `end`.
std::string Numbered(int count, const char* format, const std::string& end = "\r\n") {
  std::string text;
  char line[32];
  for (int n = 1; n <= count; ++n) {
    std::snprintf(line, sizeof line, format, n);
    text += line + end;
  }
  return text;
}

class FileViewerTest : public ProgramTest {
 protected:
  // The base SetUp resets the process state, so the F1 handler has to be installed after it.
  // Drives are forgotten only in the base constructor, which is why a file written before a
  // repeated SetUp can still be opened.
  void SetUp() override {
    ProgramTest::SetUp();
    snaps.clear();
    // Area is called with its default size, so a picture is 17 rows of 74 columns even when the
    // test opens a smaller window.
    SetHotKeyHandler(HotKey::F1, [this] { snaps.push_back(Area()); });
  }

  // The window with its frame as text: rows R0..R0 + height + 1, columns
  // C0..C0 + width + 1. Text row k is Area()[k].substr(1, width).
  std::vector<std::string> Area(int width = kWidth, int height = kHeight) const {
    std::vector<std::string> rows;
    for (int r = kR0; r <= kR0 + height + 1; ++r) rows.push_back(ScreenText(r, kC0, width + 2));
    return rows;
  }
  // Row 0 of an area is the top frame line and column 0 the left frame, so k counts text rows from
  // 1.
  static std::string Text(const std::vector<std::string>& area, int k, int width = kWidth) {
    return area[static_cast<std::size_t>(k)].substr(1, static_cast<std::size_t>(width));
  }
  // resize also cuts, so a text longer than the width would lose its end.
  static std::string Padded(std::string text, int width = kWidth) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
  }

  // Runs the viewer on `name` with `keys` followed by Esc.
  void View(std::string name, const std::vector<Key>& keys, int width = kWidth,
            int height = kHeight, int colour = 111) {
    // The viewer opens its window with the top left corner at the cursor, so this decides where
    // Area finds it.
    SetCursor(kR0, kC0);
    // Keys arrive one tick apart, so an F1 photographs the result of the keys before it. Queued
    // all at once, the F1 handlers would run before the ordinary keys were read.
    TypeInTurn(keys + std::vector<Key>{kEsc});
    // The viewer rewrites the name it is given, so View passes its own copy.
    FileViewer(name, width, height, colour);
    // A key left over would mean that the viewer returned before the final Esc.
    EXPECT_TRUE(terminal.ScriptEmpty());
  }

  // The numbers shown on text rows 1..height, read back as "Line NN".
  static std::vector<int> Shown(const std::vector<std::string>& area, int height = kHeight) {
    std::vector<int> numbers;
    for (int k = 1; k <= height; ++k) {
      int n = 0;
      // A row without a number becomes 0, which no expected run contains, so a blank or damaged
      // row fails the comparison.
      numbers.push_back(std::sscanf(Text(area, k).c_str(), "Line %d", &n) == 1 ? n : 0);
    }
    return numbers;
  }
  static std::vector<int> Run(int first, int count = kHeight) {
    std::vector<int> numbers;
    for (int n = first; n < first + count; ++n) numbers.push_back(n);
    return numbers;
  }

  TempDrive drive;
  std::vector<std::vector<std::string>> snaps;
};

TEST_F(FileViewerTest, AFileShorterThanTheWindowStaysPutWhateverTheKey) {
  drive.Write("SHORT.TXT", "first line\r\nsecond line\r\nthird line\r\n");
  View("short.txt", {kSnap, kDown, kSnap, kPgDn, kSnap, kUp, kSnap, kPgUp, kSnap});
  ASSERT_EQ(snaps.size(), 5u);
  EXPECT_EQ(Text(snaps[0], 1), Padded("first line"));
  EXPECT_EQ(Text(snaps[0], 3), Padded("third line"));
  for (int k = 4; k <= kHeight; ++k) EXPECT_EQ(Text(snaps[0], k), Padded("")) << k;
  // Whole areas are compared, so the frame and the bar markers must stay put too.
  for (std::size_t i = 1; i < snaps.size(); ++i) EXPECT_EQ(snaps[i], snaps[0]) << i;
}

TEST_F(FileViewerTest, MovesThroughTwentyLinesByLineAndPage) {
  drive.Write("T.TXT", Numbered(20, "Line %02d"));
  struct Case {
    std::vector<Key> keys;
    int first;
  };
  const std::vector<Case> cases = {
      {{}, 1},
      {{kPgDn}, 6},
      {{kPgDn, kPgUp}, 1},
      {{kDown}, 2},
      {{kDown, kUp}, 1},
      {{kPgDn, kDown}, 6},  // the last line is already shown
      {{kPgDn, kUp}, 5},
      {{kPgDn, kUp, kUp, kDown}, 5},
      {{kPgDn, kHome}, 1},
      {{kUp, kPgUp}, 1},
      {{kDown, kDown, kDown, kPgUp}, 1},
      {{kPgDn, kPgDn}, 6},
  };
  for (const Case& c : cases) {
    // Clears snaps, so that exactly one picture per case is expected below. T.TXT stays in place
    // from before the loop.
    SetUp();
    View("T.TXT", c.keys + std::vector<Key>{kSnap});
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(Shown(snaps[0]), Run(c.first)) << "first " << c.first << ", keys " << c.keys.size();
  }
}

TEST_F(FileViewerTest, TheVerticalMarkerFollowsTheTopLine) {
  // Lines of 9 bytes, 180 in all: line 6 starts at byte 46, so the marker
  // sits floor(46 * 13 / 180) = 3 rows below its start on the second row.
  drive.Write("T.TXT", Numbered(20, "Line %02d"));
  View("T.TXT", {kSnap, kPgDn, kSnap, kHome, kSnap});
  ASSERT_EQ(snaps.size(), 3u);
  auto bar = [](const std::vector<std::string>& area) {
    std::string column;
    // The last character of each row is the right frame column, which holds the vertical bar.
    for (int k = 1; k <= kHeight; ++k) column += area[static_cast<std::size_t>(k)].back();
    return column;
  };
  // An arrow at each end leaves 13 cells for the marker and the shading: 1 + 12 here, and 3 + 1 +
  // 9 after PgDn.
  const std::string atTop = "\x18\x04" + Repeat(177, 12) + "\x19";
  EXPECT_EQ(bar(snaps[0]), atTop);
  EXPECT_EQ(bar(snaps[1]), "\x18" + Repeat(177, 3) + "\x04" + Repeat(177, 9) + "\x19");
  EXPECT_EQ(bar(snaps[2]), atTop);
}

TEST_F(FileViewerTest, LinesAfter16383AreNeverShown) {
  drive.Write("BIG.TXT", Numbered(16400, "Line %05d"));
  // 1091 pages bring Next to 16 381; three lines more reach the limit.
  View("BIG.TXT", Times(kPgDn, 1091) + std::vector<Key>{kSnap, kDown, kDown, kDown, kSnap, kDown,
                                                        kSnap, kPgDn, kSnap});
  ASSERT_EQ(snaps.size(), 4u);
  // 1091 pages of 15 lines move the top from 1 to 1 + 16365 = 16366, so the last row shows 16380.
  // Three more lines bring 16383 to the last row with 16369 on top, and later moves down change
  // nothing.
  EXPECT_EQ(Shown(snaps[0]), Run(16366));
  EXPECT_EQ(Shown(snaps[1]), Run(16369));
  EXPECT_EQ(Shown(snaps[2]), Run(16369));
  EXPECT_EQ(Shown(snaps[3]), Run(16369));
}

TEST_F(FileViewerTest, APageCutShortByTheLimitStillShowsAFullPage) {
  drive.Write("BIG.TXT", Numbered(16400, "Line %05d"));
  View("BIG.TXT", Times(kPgDn, 1092) + std::vector<Key>{kSnap, kUp, kSnap});
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(Shown(snaps[0]), Run(16369));
  EXPECT_EQ(Shown(snaps[1]), Run(16368));
}

TEST_F(FileViewerTest, ALongLineComesWholeAndRightShowsItsEnd) {
  std::string line;
  // The characters run from '!' to 'z' without a blank or a tab, so a shift by one column is
  // visible and no column is expanded.
  for (int i = 0; i < 200; ++i) line.push_back(static_cast<char>('!' + i % 90));
  drive.Write("LONG.TXT", line + "\r\nnext\r\n");
  View("LONG.TXT",
       std::vector<Key>{kSnap} + Times(kRight, 128) + std::vector<Key>{kSnap, kRight, kSnap});
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(Text(snaps[0], 1), line.substr(0, 72));
  EXPECT_EQ(Text(snaps[0], 2), Padded("next"));
  EXPECT_EQ(Text(snaps[1], 1), line.substr(128, 72));
  // After 129 moves right, 200 - 129 = 71 characters remain, so the last column is blank.
  EXPECT_EQ(Text(snaps[2], 1), Padded(line.substr(129)));
}

TEST_F(FileViewerTest, TabsReachTheNextMultipleOfEight) {
  struct Case {
    std::string line, shown;
  };
  // A tab always takes at least one column. After 7 characters it fills one, after 8 it fills a
  // full eight, up to column 16.
  const std::vector<Case> cases = {
      {"\tX", "        X"},
      {"ab\tc", "ab      c"},
      {"1234567\tA", "1234567 A"},
      {"abcdefgh\ti", "abcdefgh        i"},
      {"\t\tZ", std::string(16, ' ') + "Z"},
      {"a\x01\x1B", "a\x01\x1B"},  // other control characters show as glyphs
  };
  std::string file;
  for (const Case& c : cases) file += c.line + "\r\n";
  drive.Write("TABS.TXT", file);
  View("TABS.TXT", {kSnap});
  ASSERT_EQ(snaps.size(), 1u);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(Text(snaps[0], static_cast<int>(i) + 1), Padded(cases[i].shown)) << i;
}

TEST_F(FileViewerTest, RightStopsOnePastTheLongestLineAndMovesTheMarker) {
  drive.Write("R.TXT", "0123456789\r\nabc\r\n");
  View("R.TXT", std::vector<Key>{kRight, kSnap} + Times(kRight, 14) +
                    std::vector<Key>{kSnap, kLeft, kSnap, kCtrlLeft, kSnap, kLeft, kSnap});
  ASSERT_EQ(snaps.size(), 5u);
  // Shift 2 of a longest line of 10: the marker at floor(2 * 70 / 10) = 14.
  const std::string& bottom = snaps[0][kHeight + 1];
  // Index 0 is the corner, 1 the left arrow and 2 the first of the 70 cells the marker can stand
  // on, hence the 2 added to its offset.
  EXPECT_EQ(bottom.substr(0, 3), "\xC8\x1B\xB1");
  EXPECT_EQ(bottom.find('\x04'), 2u + 14u);
  EXPECT_EQ(Text(snaps[0], 1), Padded("123456789"));
  // Shift 11: every line out of view; the marker stays where Shift 9 put it.
  EXPECT_EQ(Text(snaps[1], 1), Padded(""));
  EXPECT_EQ(Text(snaps[1], 2), Padded(""));
  // Shift 9 gives floor(9 * 70 / 10) = 63. Shift 10 would give 70, one past the last offset of 69.
  EXPECT_EQ(snaps[1][kHeight + 1].find('\x04'), 2u + 63u);
  EXPECT_EQ(Text(snaps[2], 1), Padded("9"));
  EXPECT_EQ(Text(snaps[3], 1), Padded("0123456789"));
  EXPECT_EQ(Text(snaps[4], 1), Padded("0123456789"));  // Left at Shift 1 stays
}

TEST_F(FileViewerTest, AMissingFileReturnsAtOnceLeavingTheFrame) {
  // Called without View, because the test needs the name as the viewer leaves it, trimmed and in
  // upper case, and because an Esc in the script would never be read.
  std::string name = "  missing.txt ";
  SetCursor(kR0, kC0);
  FileViewer(name, kWidth, kHeight, 111);  // a key wait would throw: no keys are typed
  EXPECT_EQ(name, "MISSING.TXT");
  EXPECT_FALSE(Screen().cursor.visible);
  const std::vector<std::string> area = Area();
  EXPECT_EQ(area[0].substr(0, 28), "\xC9" + Repeat(205, 27));
  EXPECT_EQ(area[0].substr(28, 15), "[ MISSING.TXT ]");
  EXPECT_EQ(area[kHeight + 1], "\xC8\x1B\x04" + Repeat(177, kWidth - 3) + "\x1A\xBC");
  EXPECT_EQ(Text(area, 1), Padded(""));
}

TEST_F(FileViewerTest, TheTitleIsCentredWhenTheNameFits) {
  struct Case {
    std::string name;
    int width;
    std::string top;
  };
  const std::vector<Case> cases = {
      // Position (72 + 2 - 11 - 4) div 2 = 29: columns C0 + 28 .. C0 + 42.
      {"VX_HELP.TXT", 72, "\xC9" + Repeat(205, 27) + "[ VX_HELP.TXT ]" + Repeat(205, 30) + "\xBB"},
      {"a", 20, "\xC9" + Repeat(205, 6) + "[ A ]" + Repeat(205, 9) + "\xBB"},  // position 8
      {"TWELVE.CHARS", 16, "\xC9" + Repeat(205, 16) + "\xBB"},  // 12 is not below 16 - 4
  };
  for (const Case& c : cases) {
    SetUp();
    drive.Write(c.name, "text\r\n");
    View(c.name, {kSnap}, c.width, 5);
    ASSERT_EQ(snaps.size(), 1u);
    // The picture is 74 columns wide whatever the window, so it is cut to the window's own width
    // and its two frame columns.
    EXPECT_EQ(snaps[0][0].substr(0, static_cast<std::size_t>(c.width + 2)), c.top) << c.name;
  }
}

TEST_F(FileViewerTest, FrameTextAndBarsTakeTheColourAndItsInverse) {
  drive.Write("C.TXT", "text\r\n");
  struct Case {
    int colour, inverse;
  };
  // The inverse swaps text and background colour and drops the top bit: 111 is 6 * 16 + 15,
  // swapped 15 * 16 + 6 = 246, less 128 gives 118.
  for (const Case& c : std::vector<Case>{{111, 118}, {112, 7}}) {
    SetUp();
    std::vector<std::vector<int>> attrs;
    // Replaces the handler from SetUp, so it must come after that call. This test records
    // attributes, and snaps stays empty.
    SetHotKeyHandler(HotKey::F1, [&] {
      std::vector<int> seen;
      for (auto [r, col] : std::vector<std::pair<int, int>>{{kR0, kC0},
                                                            {kR0, kC0 + 40},
                                                            {kR0 + 1, kC0},
                                                            {kR0 + 1, kC0 + 1},
                                                            {kR0 + 15, kC0 + 72},
                                                            {kR0 + 1, kC0 + 73},
                                                            {kR0 + 2, kC0 + 73},
                                                            {kR0 + 9, kC0 + 73},
                                                            {kR0 + 15, kC0 + 73},
                                                            {kR0 + 16, kC0},
                                                            {kR0 + 16, kC0 + 1},
                                                            {kR0 + 16, kC0 + 72},
                                                            {kR0 + 16, kC0 + 73}})
        seen.push_back(ScreenAttr(r, col));
      attrs.push_back(seen);
    });
    View("C.TXT", {kSnap}, kWidth, kHeight, c.colour);
    ASSERT_EQ(attrs.size(), 1u);
    const int f = c.colour, i = c.inverse;
    // In probe order: the top line, left edge and text have the colour itself, the right column
    // between the corners has the inverse, and so has the bottom line except for its two corners.
    EXPECT_EQ(attrs[0], (std::vector<int>{f, f, f, f, f, i, i, i, i, f, i, i, f})) << c.colour;
  }
}

TEST_F(FileViewerTest, LinesEndedByLineFeedAloneReadBackCorrectly) {
  // Odd lines end in LF, even ones in CR LF; line 3 is longer than the
  // read buffer, with its LF in a later piece; line 8's end straddles two.
  std::vector<std::string> lines;
  std::string file;
  for (int n = 1; n <= 20; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "Line %02d", n);
    std::string line = text;
    if (n == 3) line += " " + std::string(95, '=');
    if (n == 8) line.resize(81, '-');  // its CR ends a piece, its LF opens the next
    lines.push_back(line);
    file += line + (n % 2 ? "\n" : "\r\n");
  }
  drive.Write("LF.TXT", file);
  View("LF.TXT", {kPgDn, kSnap, kUp, kSnap, kUp, kUp, kSnap, kPgUp, kSnap, kDown, kDown, kSnap});
  ASSERT_EQ(snaps.size(), 5u);
  const std::vector<int> firsts = {6, 5, 3, 1, 3};
  // Text row k shows line first + k - 1, which is index first + k - 2 in lines: with first 6, row
  // 1 is index 5.
  for (std::size_t s = 0; s < snaps.size(); ++s)
    for (int k = 1; k <= kHeight; ++k)
      EXPECT_EQ(Text(snaps[s], k),
                Padded(lines[static_cast<std::size_t>(firsts[s] + k - 2)].substr(0, 72)))
          << "snap " << s << " row " << k;
}

TEST_F(FileViewerTest, EscPutsBackExactlyWhatTheWindowCovered) {
  // Forty lines leave room for each key to change the view: the top line goes to 16, 17, 26 and
  // back to 25, so the window is redrawn several times before Esc.
  drive.Write("T.TXT", Numbered(40, "Line %02d"));
  FillScreen();
  SetCursor(kR0, kC0, true);
  // A copy, so what the viewer draws later does not reach it.
  const ScreenImage before = Screen();
  View("T.TXT", {kPgDn, kRight, kDown, kPgDn, kUp});
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_FALSE(Screen().cursor.visible);
}

}  // namespace
}  // namespace vx::test
