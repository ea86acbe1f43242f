/*
 * Runs PickList against a scripted terminal and checks what it draws, what it returns and what it
 * leaves behind. Most tests go through the fixture's Pick, which paints a pattern, queues the keys
 * and returns the final choice and exit key with a picture of the open list; tests then compare
 * cells of that picture by row and column. Choices count from 1, since item 0 of a list is a
 * placeholder. The default box spans rows 7 to 16 and columns 37 to 42, so eight of the 26 drives
 * show at a time.
 */
#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace vx::test {
namespace {

std::vector<std::string> DriveList() {
  // The vector starts with one empty string, so A: is item 1 and Z: is item 26, matching the
  // numbers PickList returns.
  std::vector<std::string> items(1);
  for (char c = 'A'; c <= 'Z'; ++c) items.push_back(std::string(1, c) + ":");
  return items;
}

// Takes the characters alone; colours have to be checked through the attr of each cell.
std::string Text(const ScreenImage& image, int row, int col, int len) {
  std::string out;
  for (int c = col; c < col + len; ++c) out.push_back(static_cast<char>(image.at(row, c).ch));
  return out;
}

// The tests find 49 on the frame, 48 on the entries and 31 on the bar. BarRow and several tests
// look for these numbers, so a change here must be made there too.
const ColourScheme kColour{7, 49, 48, 31};
const ColourScheme kMono{1, 112, 112, 15, false};

class PickListTest : public ProgramTest {
 protected:
  // choice and boxBottom go in as the values asked for and come out as PickList left them, because
  // it changes both in place.
  struct Run {
    int choice;
    std::string exitKey;
    int boxBottom;
    ScreenImage open;  // the screen just before the closing key
  };

  // Opens the list at (row, col) on a patterned screen, types `keys` one
  // after the other, then F1 (which takes a picture of the open list) and
  // the closing key. Checks that the screen comes back exactly and that
  // the cursor is visible again.
  Run Pick(const std::vector<std::string>& items, int choice, std::vector<Key> keys,
           Key closing = CharKey(13), int row = 7, int col = 37, int maxLen = 2, int boxBottom = 16,
           const ColourScheme& scheme = kColour) {
    FillScreen();
    // The cursor is hidden first, otherwise finding it visible at the end would prove nothing.
    SetCursor(row, col, false);
    const ScreenImage before = Screen();
    Run run{choice, "", boxBottom, {}};
    // The handler runs while PickList waits for a key. F1 is queued after the test's own keys, so
    // the picture shows their combined effect.
    SetHotKeyHandler(HotKey::F1, [&run] { run.open = Screen(); });
    keys.push_back(ExtendedKey(scan::F1));
    keys.push_back(closing);
    TypeInTurn(keys);
    PickList(items, run.choice, maxLen, run.boxBottom, run.exitKey, scheme);
    EXPECT_EQ(Screen().cells, before.cells) << "the covered area is not restored";
    EXPECT_TRUE(Screen().cursor.visible);
    // Keys left over would mean that the list closed before it had read them all.
    EXPECT_TRUE(terminal.ScriptEmpty());
    return run;
  }

  // The entry row of the drive list that holds the highlight bar, 0 if none.
  static int BarRow(const ScreenImage& image) {
    // Two or more highlighted rows give -1, which matches no wanted row, so a bar that was not
    // erased fails the test.
    int found = 0;
    for (int r = 8; r <= 15; ++r)
      if (image.at(r, 39).attr == 31) found = found ? -1 : r;
    return found;
  }
};

TEST_F(PickListTest, DriveListGeometryFrameScrollBarThumbAndShadow) {
  const Run run = Pick(DriveList(), 3, {});
  EXPECT_EQ(run.choice, 3);
  EXPECT_EQ(run.exitKey, "\r");
  EXPECT_EQ(run.boxBottom, 16);
  const ScreenImage& s = run.open;

  // The box is six columns wide for a maxLen of 2: frame, blank, two characters, blank, frame.
  EXPECT_EQ(Text(s, 7, 37, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Text(s, 16, 37, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  for (int c = 37; c <= 42; ++c) {
    EXPECT_EQ(s.at(7, c).attr, 49) << c;
    EXPECT_EQ(s.at(16, c).attr, 49) << c;
  }
  for (int r = 8; r <= 15; ++r) {
    const std::string entry = std::string(1, static_cast<char>('A' + r - 8)) + ":";
    EXPECT_EQ(Text(s, r, 37, 5), "\xBA " + entry + " ") << r;
    EXPECT_EQ(s.at(r, 37).attr, 49) << r;
    const bool bar = r == 10;  // C: is the third entry
    EXPECT_EQ(s.at(r, 38).attr, bar ? 31 : 49) << r;
    for (int c = 39; c <= 41; ++c) EXPECT_EQ(s.at(r, c).attr, bar ? 31 : 48) << r << "," << c;
  }
  // The scroll column: arrows and track in the scroll colour, the thumb
  // on row 9 in the frame colour.
  EXPECT_EQ(s.at(8, 42), (Cell{24, 19}));
  EXPECT_EQ(s.at(9, 42), (Cell{8, 49}));
  for (int r = 10; r <= 14; ++r) EXPECT_EQ(s.at(r, 42), (Cell{178, 19})) << r;
  EXPECT_EQ(s.at(15, 42), (Cell{25, 19}));

  // The shadow keeps the characters and darkens them; nothing beyond it changes.
  FillScreen();
  // The picture was taken with the box open, so the pattern is painted anew to learn which
  // characters lay under the shadow.
  const ScreenImage pattern = Screen();
  for (int r = 8; r <= 16; ++r)
    for (int c = 43; c <= 44; ++c)
      EXPECT_EQ(s.at(r, c), (Cell{pattern.at(r, c).ch, 8})) << r << "," << c;
  for (int c = 39; c <= 44; ++c) EXPECT_EQ(s.at(17, c), (Cell{pattern.at(17, c).ch, 8})) << c;
  EXPECT_EQ(s.at(7, 43), pattern.at(7, 43));
  EXPECT_EQ(s.at(17, 38), pattern.at(17, 38));
  EXPECT_EQ(s.at(18, 39), pattern.at(18, 39));
  EXPECT_EQ(s.at(8, 45), pattern.at(8, 45));

  EXPECT_EQ(s.cursor.row, 10);
  EXPECT_EQ(s.cursor.column, 39);
}

// Swapping the two hex digits of the frame colour gives the scroll colour: 112 is 0x70 and becomes
// 0x07, or 7. The colour scheme agrees, as 49 is 0x31 and 19 is 0x13.
TEST_F(PickListTest, MonochromeScrollColourIsTheFrameColoursSwapped) {
  const Run run = Pick(DriveList(), 1, {}, CharKey(13), 7, 37, 2, 16, kMono);
  EXPECT_EQ(run.open.at(8, 42), (Cell{24, 7}));
  EXPECT_EQ(run.open.at(9, 42), (Cell{8, 112}));  // the thumb for entry 1
  EXPECT_EQ(run.open.at(10, 42), (Cell{178, 7}));
  EXPECT_EQ(run.open.at(8, 39).attr, 15);
}

TEST_F(PickListTest, KeysMoveTheBarAndTheWindowOfTheDriveList) {
  struct Case {
    const char* name;
    int choice;
    std::vector<Key> keys;
    int wanted;
    std::string topEntry;  // shown on the first entry row
    int barRow;
    int thumbRow;
  };
  const Key up = ExtendedKey(scan::Up), down = ExtendedKey(scan::Down);
  const Key pgUp = ExtendedKey(scan::PgUp), pgDn = ExtendedKey(scan::PgDn);
  // With eight rows the last possible top entry is 26 - 8 + 1 = 19, S:. Three PgDn from 3 give 11,
  // 19 and then 21, since the window stops at S: while the bar stays on row 10. The thumb follows
  // the choice and not the window: with S: on top it is on row 13 for 21 but on 14 for 26.
  const std::vector<Case> cases = {
      {"first choice 0 means 1", 0, {}, 1, "A:", 8, 9},
      {"first choice past the end means 1", 27, {}, 1, "A:", 8, 9},
      {"a first choice below the window is on its last row", 20, {}, 20, "M:", 15, 13},
      {"Up on entry 1 does not wrap", 1, {up}, 1, "A:", 8, 9},
      {"Down on the last entry does not wrap", 26, {down}, 26, "S:", 15, 14},
      {"Down on the last row scrolls", 8, {down}, 9, "B:", 15, 10},
      {"Up on the first row scrolls", 9, {up, up, up, up, up, up, up, up}, 1, "A:", 8, 9},
      {"PgDn near the end shows the last entries", 3, {pgDn, pgDn, pgDn}, 21, "S:", 10, 13},
      {"PgUp keeps the bar row", 3, {pgDn, pgDn, pgDn, pgUp}, 13, "K:", 10, 11},
      {"PgUp at the top does nothing", 3, {pgUp}, 3, "A:", 10, 9},
      {"End", 5, {ExtendedKey(scan::End)}, 26, "S:", 15, 14},
      {"Home", 26, {ExtendedKey(scan::Home)}, 1, "A:", 8, 9},
      {"other extended keys are ignored",
       2,
       {ExtendedKey(scan::Left), ExtendedKey(scan::F2)},
       2,
       "A:",
       9,
       9},
      {"c finds C:", 1, {CharKey('c')}, 3, "A:", 10, 9},
      {"C finds C: above the window", 26, {CharKey('C')}, 3, "C:", 8, 9},
      {"z finds Z: below the window", 1, {CharKey('z')}, 26, "S:", 15, 14},
      {"1 matches no drive", 4, {CharKey('1')}, 4, "A:", 11, 9},
      {"keys below 33 are ignored", 4, {CharKey(' '), CharKey(8)}, 4, "A:", 11, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // googletest calls SetUp once per test, so the loop calls it again for each further case.
    SetUp();
    const Run run = Pick(DriveList(), c.choice, c.keys);
    EXPECT_EQ(run.choice, c.wanted);
    EXPECT_EQ(Text(run.open, 8, 39, 2), c.topEntry);
    EXPECT_EQ(BarRow(run.open), c.barRow);
    // Rows 8 and 15 of this column hold the arrows, which leaves six rows for the thumb.
    for (int r = 9; r <= 14; ++r) EXPECT_EQ(run.open.at(r, 42).ch, r == c.thumbRow ? 8 : 178) << r;
  }
}

TEST_F(PickListTest, FirstCharacterSearchIsCyclicCaselessAndCoversCodes33To122) {
  struct Case {
    std::vector<std::string> items;
    int choice;
    std::vector<Key> keys;
    int wanted;
  };
  // The search starts after the current entry: 'a' on Apple goes to apricot, not back to Apple.
  // '!' is 33, the lowest code that searches.
  const std::vector<Case> cases = {
      {{"", "Apple", "Bob", "apricot", "Cat"}, 1, {CharKey('a')}, 3},
      {{"", "Apple", "Bob", "apricot", "Cat"}, 4, {CharKey('A')}, 1},  // after the last comes 1
      {{"", "A", "1B", "C"}, 1, {CharKey('1')}, 2},
      {{"", "A", "!x", "zed"}, 1, {CharKey('!'), CharKey('Z')}, 3},
      {{"", "A", "{B", " C"}, 1, {CharKey('{'), CharKey(' ')}, 1},  // 123 and 32 never search
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Pick(c.items, c.choice, c.keys, CharKey(13), 5, 10, 7, 0).choice, c.wanted)
        << c.items[1] << " " << c.choice;
  }
}

TEST_F(PickListTest, AListThatFitsHasNoScrollBarAndWraps) {
  const std::vector<std::string> items = {"", "ONE", "TWO", "SIX", "TEN"};
  const Key up = ExtendedKey(scan::Up), down = ExtendedKey(scan::Down);
  struct Case {
    int choice;
    std::vector<Key> keys;
    int wanted;
  };
  // Three times Up from 2 passes 1, wraps to 4 and ends on 3.
  for (const Case& c : std::vector<Case>{{1, {up}, 4}, {4, {down}, 1}, {2, {up, up, up}, 3}}) {
    SetUp();
    const Run run = Pick(items, c.choice, c.keys, CharKey(13), 5, 10, 3, 0);
    EXPECT_EQ(run.choice, c.wanted) << c.choice;
    // The value handed back is the limit for the box, not where it ends: four entries close the
    // frame on row 10.
    EXPECT_EQ(run.boxBottom, 24);  // 0 means the last row but one
    // Frame rows 5 and 10, entries 6..9; the right column is the frame.
    for (int r = 6; r <= 9; ++r) EXPECT_EQ(run.open.at(r, 16), (Cell{186, 49})) << r;
    EXPECT_EQ(Text(run.open, 10, 10, 7), "\xC8\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(run.open.at(5 + c.wanted, 12).attr, 31);
  }
}

TEST_F(PickListTest, BoxBottomIsLoweredToTheLastRowButOne) {
  // 24 is kept as it is; 25 and 40 are both brought down to it.
  for (int given : {24, 25, 40}) {
    SetUp();
    EXPECT_EQ(Pick(DriveList(), 1, {}, CharKey(13), 2, 1, 2, given).boxBottom, 24) << given;
  }
}

TEST_F(PickListTest, EscReturnsTheMovedChoice) {
  const Run run =
      Pick(DriveList(), 3, {ExtendedKey(scan::Down), ExtendedKey(scan::Down)}, CharKey(27));
  // Esc does not bring back the opening choice, so a caller has to look at exitKey to notice a
  // cancel.
  EXPECT_EQ(run.choice, 5);
  EXPECT_EQ(run.exitKey, std::string(1, '\x1b'));
}

TEST_F(PickListTest, EntriesLongerThanMaxLenAreCut) {
  const Run run = Pick({"", "ABCDEF", "XY"}, 1, {}, CharKey(13), 3, 3, 3, 0);
  // Short entries are padded to maxLen, which keeps the right frame in one column.
  EXPECT_EQ(Text(run.open, 4, 3, 7), "\xBA ABC \xBA");
  EXPECT_EQ(Text(run.open, 5, 3, 7), "\xBA XY  \xBA");
}

TEST_F(PickListTest, AListWithoutEntriesReturnsAtOnceAsEsc) {
  FillScreen();
  SetCursor(5, 5, false);
  const ScreenImage before = Screen();
  int choice = 2, boxBottom = 16;
  std::string exitKey;
  // Blank items do not count as entries, so three of them still make an empty list. Pick is not
  // used because its F1 and closing key would stay unread and fail its own check.
  PickList({"", "", ""}, choice, 2, boxBottom, exitKey, kColour);  // reads no key
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(exitKey, std::string(1, '\x1b'));
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_TRUE(Screen().cursor.visible);
}

}  // namespace
}  // namespace vx::test
