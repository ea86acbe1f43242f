/*
 * Feeds scripted keys to the one-row bar menu and checks the choice it gives back and the cells it
 * draws on row 25. Keys are queued before the menu runs, and the run ends at the Esc or Enter that
 * closes the script. Because Esc puts the old row back, drawing is judged from pictures taken by
 * the F1 handler while the menu is still open, stored in the order of the key presses.
 */
#include "ui/bar_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"
#include "shell/main_loop.h"

namespace vx::test {
namespace {

const Key kRight = ExtendedKey(scan::Right), kLeft = ExtendedKey(scan::Left);
const Key kEsc = CharKey(27), kEnter = CharKey(13);

class BarMenuTest : public ProgramTest {
 protected:
  // Runs the main menu on row 25 with `colour`; F1 presses in the script
  // take a snapshot of the screen (the trap runs them inside the menu's wait).
  int Run(int colour) {
    SetHotKeyHandler(HotKey::F1, [this] { snapshots.push_back(Screen()); });
    SetCursor(25, 1);
    // 99 lies outside the results expected here (0 to 6), so a choice that BarMenu leaves unset
    // fails the comparison.
    int choice = 99;
    BarMenu(MainMenuItems(), choice, colour);
    return choice;
  }
  // Only queues the key: the picture is taken once the menu reads it, so this must come before the
  // key that ends the menu.
  void Snap() { terminal.Type(ExtendedKey(scan::F1)); }

  std::vector<ScreenImage> snapshots;
};

TEST_F(BarMenuTest, MainMenuEntriesColumnsAndHighlight) {
  FillScreen();
  Snap();
  terminal.Type(kEsc);
  Run(79);
  ASSERT_EQ(snapshots.size(), 1u);
  const ScreenImage& s = snapshots[0];
  auto text = [&](int col, int len) {
    std::string out;
    for (int c = col; c < col + len; ++c) out.push_back(static_cast<char>(s.at(25, c).ch));
    return out;
  };
  EXPECT_EQ(text(1, 25), "   Find/View One User    ");
  EXPECT_EQ(text(26, 26), "   Display All Users      ");
  // The three entries fill 25 + 26 + 28 = 79 columns, which leaves column 80 outside the bar.
  EXPECT_EQ(text(52, 28), "   Print All Users to LPT   ");
  // The highlight puts the bar's background colour on light grey: 79 is 4 * 16 + 15, so it becomes
  // 7 * 16 + 4 = 116.
  for (int c = 1; c <= 25; ++c) EXPECT_EQ(s.at(25, c).attr, 116) << c;
  for (int c = 26; c <= 79; ++c) EXPECT_EQ(s.at(25, c).attr, 79) << c;
  // The first drawing does not clear the row: column 80 keeps what it had.
  EXPECT_NE(s.at(25, 80).ch, ' ');
  EXPECT_FALSE(s.cursor.visible);
}

TEST_F(BarMenuTest, MonochromeHighlightIs112) {
  Snap();
  terminal.Type(kEsc);
  Run(15);
  // By the same rule 15 has background 0, which gives 7 * 16 + 0 = 112.
  EXPECT_EQ(snapshots[0].at(25, 2).attr, 112);
  EXPECT_EQ(snapshots[0].at(25, 30).attr, 15);
}

TEST_F(BarMenuTest, PagingClearsTheRowAndWrapsAround) {
  FillScreen();
  const Key snap = ExtendedKey(scan::F1);
  TypeInTurn({kRight, kRight, kRight, snap,          // page 2, entry 4
              kLeft, snap,                           // page 1, entry 3
              ExtendedKey(scan::Home), kLeft, snap,  // wrapped to entry 6
              kRight, snap,                          // wrapped to entry 1
              kEsc});
  Run(79);
  ASSERT_EQ(snapshots.size(), 4u);
  auto row = [](const ScreenImage& s) {
    std::string out;
    for (int c = 1; c <= 80; ++c) out.push_back(static_cast<char>(s.at(25, c).ch));
    return out;
  };
  const std::vector<std::string> items = MainMenuItems();
  // Each entry has one blank on either side, and the last blank of the row is the cleared column
  // 80.
  EXPECT_EQ(row(snapshots[0]), " " + items[4] + "  " + items[5] + "  " + items[6] + "  ");
  EXPECT_EQ(snapshots[0].at(25, 2).attr, 116);   // entry 4 highlighted
  EXPECT_EQ(snapshots[0].at(25, 80).attr, 79);   // the row was cleared in Colour
  EXPECT_EQ(snapshots[1].at(25, 52).attr, 116);  // entry 3
  EXPECT_EQ(snapshots[1].at(25, 80).ch, ' ');    // cleared on the way back too
  EXPECT_EQ(snapshots[2].at(25, 52).attr, 116);  // entry 6, page 2
  EXPECT_EQ(row(snapshots[2]).substr(0, 25), "   Change Config File    ");
  EXPECT_EQ(snapshots[3].at(25, 1).attr, 116);  // entry 1, page 1
  EXPECT_EQ(row(snapshots[3]).substr(0, 25), "   Find/View One User    ");
}

TEST_F(BarMenuTest, EscReturnsZeroAndRestoresTheRow) {
  FillScreen();
  const ScreenImage before = Screen();
  // Three steps right reach page 2, whose drawing clears the whole row, so the restore is tested
  // on column 80 as well.
  terminal.Type(kRight);
  terminal.Type(kRight);
  terminal.Type(kRight);
  terminal.Type(kEsc);
  EXPECT_EQ(Run(79), 0);
  EXPECT_EQ(Screen().cells, before.cells);
}

TEST_F(BarMenuTest, KeysWithoutAMeaningChangeNothing) {
  for (int s : {scan::Up, scan::Down, scan::PgUp, scan::PgDn, scan::F2, scan::F9, scan::Ins})
    terminal.Type(ExtendedKey(s));
  terminal.TypeText("FQx9");  // entries all begin with a blank
  terminal.Type(kEnter);
  // Entry 1 shows that no key before Enter moved the highlight.
  EXPECT_EQ(Run(79), 1);
}

TEST_F(BarMenuTest, EnterChoosesTheHighlightAndSpaceMovesItCyclically) {
  const std::vector<std::pair<std::vector<Key>, int>> cases = {
      {{kEnter}, 1},
      {{kRight, kEnter}, 2},
      {{ExtendedKey(scan::End), kEnter}, 6},
      {{kLeft, kEnter}, 6},
      {{CharKey(' '), CharKey(' '), kEnter}, 3},
      {{ExtendedKey(scan::End), CharKey(' '), kEnter}, 1},
  };
  for (const auto& [keys, expected] : cases) {
    ResetScreen();
    for (const Key& k : keys) terminal.Type(k);
    EXPECT_EQ(Run(79), expected);
  }
}

TEST_F(BarMenuTest, FirstCharacterSearchIgnoresCase) {
  // Element 0 is not an entry: choices count from 1, and 0 means Esc.
  std::vector<std::string> items = {"", "apple", "Banana", "cherry", "bean"};
  terminal.TypeText("b");
  terminal.Type(kEnter);
  int choice = 0;
  SetCursor(25, 1);
  BarMenu(items, choice, 79);
  EXPECT_EQ(choice, 2);
  // The menu opens on entry 1 again although choice still holds 2; starting from Banana, the first
  // B would already reach bean.
  terminal.TypeText("BB");
  terminal.Type(kEnter);
  BarMenu(items, choice, 79);
  EXPECT_EQ(choice, 4);  // Banana, then bean
}

}  // namespace
}  // namespace vx::test
