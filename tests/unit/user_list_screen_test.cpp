#include "listings/user_list_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "listings/output_options.h"
#include "platform/program_end.h"
#include "shell/hot_keys.h"
#include "temp_drive.h"

namespace vx::test {
namespace {

const Key kEsc = CharKey(27), kEnter = CharKey(13), kNext = CharKey('x');
const Key kSnap = ExtendedKey(scan::F1), kF3 = ExtendedKey(scan::F3);

// One 128-byte record with the fields the list shows; the rest blanks.
std::string User(const std::string& name, std::int16_t level, const std::string& city = "TOWN, ST",
                 const std::string& lastCall = "01-02-93 12:34") {
  std::string record(128, ' ');
  record.replace(0, name.size(), name);
  record[46] = static_cast<char>(level & 0xFF);
  record[47] = static_cast<char>((level >> 8) & 0xFF);
  record.replace(62, city.size(), city);
  record.replace(105, lastCall.size(), lastCall);
  return record;
}

// "USER 001", "USER 002", ...: names that sort in their numbers' order.
std::string Numbered(int n) {
  std::string digits = std::to_string(n);
  return "USER " + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

std::string Text(const ScreenImage& s, int row, int col, int len) {
  std::string out;
  for (int c = col; c < col + len; ++c) out.push_back(static_cast<char>(s.at(row, c).ch));
  return out;
}

// The screen as one listing wait showed it, with the option keys' states.
struct Snapshot {
  ScreenImage screen;
  HotKeyState f3, f4, f5;
  std::size_t signals;
};

class UserListScreenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    snaps.clear();
    due_ = 0;
    result = "left over";
    ArmHotKeys(program);
    // F1 in the script photographs the screen: its handler runs inside the
    // listing's wait, after the answering key is taken and before the
    // listing acts on it.
    SetHotKeyHandler(HotKey::F1, [this] {
      snaps.push_back({Screen(), HotKeyStateOf(HotKey::F3), HotKeyStateOf(HotKey::F4),
                       HotKeyStateOf(HotKey::F5), speaker.Signals().size()});
    });
    program.UserFileSpec = "D:\\USERS";
    NormaliseOptions(program.Options);
  }

  // Queues keys that answer the listing's next wait: all due together at a
  // tick far beyond anything the listing does before it waits.
  void At(const std::vector<Key>& keys) {
    due_ += 500;
    for (const Key& k : keys) terminal.Type(k, due_);
  }

  void Run(bool sorted) {
    program.Options.SortOption = sorted ? "ON" : "OFF";
    DisplayUserList(program.UserFileSpec, program.Options, result, program.RecordBuffer,
                    program.Scheme);
  }

  static bool AllBackdrop() {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (Screen().at(r, c).ch != 176 || Screen().at(r, c).attr != 7) return false;
    return true;
  }
  static bool OptionKeysOn() {
    return HotKeyStateOf(HotKey::F3) == HotKeyState::On &&
           HotKeyStateOf(HotKey::F4) == HotKeyState::On &&
           HotKeyStateOf(HotKey::F5) == HotKeyState::On;
  }

  TempDrive drive;
  std::string result = "left over";
  std::vector<Snapshot> snaps;

 private:
  Tick due_ = 0;
};

TEST_F(UserListScreenTest, EmptyFileIsDrawnAndReplacedWithoutAWait) {
  for (bool sorted : {false, true}) {
    SetUp();
    drive.Write("USERS", "");
    At({kEnter});
    Run(sorted);
    // Two backdrops of 25 ticks each after the confirmation: the list
    // screen was drawn, then replaced; no key was awaited.
    EXPECT_EQ(clock.Ticks(), 500 + 50) << sorted;
    EXPECT_TRUE(AllBackdrop()) << sorted;
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_TRUE(speaker.Signals().empty());
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(TextWindowTop(), 1);
    EXPECT_EQ(TextWindowBottom(), 25);
    EXPECT_EQ(result, "");
  }
}

TEST_F(UserListScreenTest, PagesOfTwentyWithTheSignalOnlyOnAShortLastPage) {
  struct Case {
    std::string pattern;     // L listable, U not listable, in file order
    std::vector<int> lines;  // lines on each page shown
    bool signal;             // the last page sounds signal 2
  };
  const std::vector<Case> cases = {
      {"UUU", {0}, true},
      {std::string(20, 'L'), {20}, false},
      {std::string(21, 'L'), {20, 1}, true},
      {std::string(10, 'L') + "U" + std::string(11, 'L'), {20, 1}, true},
      {std::string(20, 'L') + "UU", {20, 0}, true},
      {std::string(181, 'L'), {20, 20, 20, 20, 20, 20, 20, 20, 20, 1}, true},
  };
  for (bool sorted : {false, true})
    for (const Case& c : cases) {
      SetUp();
      SCOPED_TRACE(c.pattern + (sorted ? " sorted" : " natural"));
      // Unlistable names sort after the listable ones, so both variants
      // walk the records in the same order.
      std::string file;
      int listable = 0, ghost = 0;
      for (char kind : c.pattern) {
        if (kind == 'L') {
          file += User(Numbered(++listable), 10);
        } else {
          ++ghost;
          file += User("ZZ GHOST " + std::to_string(ghost), ghost % 2 ? 0 : -1);
        }
      }
      drive.Write("USERS", file);
      At({kEnter});
      for (std::size_t page = 0; page < c.lines.size(); ++page) At({kSnap, kNext});
      Run(sorted);

      ASSERT_EQ(snaps.size(), c.lines.size());
      int shown = 0;
      for (std::size_t page = 0; page < snaps.size(); ++page) {
        const Snapshot& s = snaps[page];
        for (int row = 3; row <= 22; ++row) {
          const bool line = row - 3 < c.lines[page];
          EXPECT_EQ(Text(s.screen, row, 3, 76).substr(2, 8),
                    line ? Numbered(++shown) : std::string(8, ' '))
              << "page " << page + 1 << " row " << row;
          if (!line) {
            EXPECT_EQ(Text(s.screen, row, 3, 76), std::string(76, ' '));
          }
        }
        const std::string number = std::to_string(page + 1);
        EXPECT_EQ(Text(s.screen, 24, 34, 8 + static_cast<int>(number.size())),
                  " Page  " + number + " ");
        const bool lastPage = page + 1 == snaps.size();
        EXPECT_EQ(s.signals, lastPage && c.signal ? 1u : 0u) << page + 1;
        // The option keys are live on the first page and off after its turn.
        const HotKeyState turned = page == 0 ? HotKeyState::On : HotKeyState::Off;
        EXPECT_EQ(s.f3, turned);
        EXPECT_EQ(s.f4, turned);
        EXPECT_EQ(s.f5, sorted ? turned : HotKeyState::On);
      }
      EXPECT_EQ(shown, listable);
      EXPECT_TRUE(terminal.ScriptEmpty());
      EXPECT_EQ(speaker.Signals(), c.signal ? std::vector<int>{2} : std::vector<int>{});
      EXPECT_TRUE(AllBackdrop());
      EXPECT_TRUE(OptionKeysOn());
      EXPECT_EQ(CursorRow(), 1);
      EXPECT_EQ(TextWindowTop(), 1);
      EXPECT_EQ(TextWindowBottom(), 25);
    }
  // From page 10 on the footer's last blank falls outside the paint.
  EXPECT_EQ(snaps.back().screen.at(24, 42).attr, 31);
  EXPECT_EQ(snaps.back().screen.at(24, 43).attr, 15);
}

// The board may write the user file while the listing waits for a key:
// the next page shows the file as it is then, and a file cut short stops
// the listing at the first record it no longer holds.
TEST_F(UserListScreenTest, AFileChangedWhileTheListWaitsIsReadAsItIsAfterTheWait) {
  std::string file;
  for (int n = 1; n <= 25; ++n) file += User(Numbered(n), 10);
  drive.Write("USERS", file);
  // Runs in the wait of page 1, once its key is taken: user 21 renamed,
  // and the file ends 100 bytes into record 23.
  SetHotKeyHandler(HotKey::F10, [&] {
    drive.Write("USERS",
                file.substr(0, 20 * 128) + User("RENAMED", 10) + file.substr(21 * 128, 128 + 100));
  });
  At({kEnter});
  At({ExtendedKey(scan::F10), kNext});
  At({CharKey('k')});  // the key FatalExit waits for
  bool ended = false;
  try {
    Run(false);
  } catch (const ProgramEnd&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(ScreenText(3, 5, 8), "RENAMED ");
  EXPECT_EQ(ScreenText(4, 5, 8), Numbered(22));
  bool stopped = false;
  for (int r = 1; r <= 25; ++r)
    stopped |= ScreenText(r).find("Input past end") != std::string::npos;
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// Waiting at a page wakes the program only for the key that answers it.
TEST_F(UserListScreenTest, APageWaitsWithoutWakingUp) {
  std::string file;
  for (int n = 1; n <= 21; ++n) file += User(Numbered(n), 10);
  for (bool sorted : {false, true}) {
    SetUp();
    drive.Write("USERS", file);
    const int wakeUps = terminal.EmptyWakeUps();
    At({kEnter});
    At({kNext});
    At({kNext});
    Run(sorted);
    EXPECT_EQ(terminal.EmptyWakeUps(), wakeUps) << sorted;
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(UserListScreenTest, LineColumnsOfBothVariants) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1#$";  // 29 characters stay visible
  const std::string full = name + "%&";                      // 31 characters
  const std::string city = "SPRINGFIELD, ILLINOIS 12";       // 24 characters
  for (bool sorted : {false, true}) {
    SetUp();
    drive.Write("USERS", User(full, 32767, city, "12-31-99 23:59") + User("BO", 5, "X", "1-2-93"));
    At({kEnter});
    At({kEsc});  // at the last page: the list stays on screen
    Run(sorted);
    const std::string level = sorted ? " 32767" : "32767";
    const std::string tail = sorted ? " " : "  ";
    EXPECT_EQ(ScreenText(3, 3, 76), "  " + name + city + level + "      12-31-99" + tail) << sorted;
    EXPECT_EQ(ScreenText(4, 3, 76), "  BO" + std::string(27, ' ') + "X" + std::string(23, ' ') +
                                        (sorted ? "     5" : "    5") + "      1-2-93  " + tail)
        << sorted;
    for (int col = 5; col <= (sorted ? 77 : 76); ++col) EXPECT_EQ(ScreenAttr(3, col), 15) << col;
    EXPECT_EQ(ScreenAttr(3, 4), 0);
    EXPECT_EQ(speaker.Signals(), std::vector<int>{2});
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(UserListScreenTest, LastFirstNamesLeaveTheNewUserPlaceholderOut) {
  for (bool sorted : {false, true}) {
    SetUp();
    drive.Write("USERS", User("ZOE ADAMS", 10) + User("NEWUSER", 10) + User("JOHN Q PUBLIC", 10) +
                             User("AL BROWN", 0));
    program.Options.NameOrderOption = "ON";
    At({kEnter});
    At({kEsc});
    Run(sorted);
    // Sorted by the converted name: ADAMS before PUBLIC either way here.
    EXPECT_EQ(ScreenText(3, 5, 29), "ADAMS, ZOE" + std::string(19, ' ')) << sorted;
    EXPECT_EQ(ScreenText(4, 5, 29), "PUBLIC, JOHN Q" + std::string(15, ' ')) << sorted;
    EXPECT_EQ(ScreenText(5, 3, 76), std::string(76, ' ')) << sorted;
  }
}

TEST_F(UserListScreenTest, SortedVariantListsInNameOrder) {
  struct Case {
    std::string nameOrder, direction;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"OFF", "OFF", {"AMY ZED", "BOB YOUNG", "CAL XAVIER", "cy adams"}},
      {"OFF", "ON", {"cy adams", "CAL XAVIER", "BOB YOUNG", "AMY ZED"}},
      {"ON", "OFF", {"XAVIER, CAL", "YOUNG, BOB", "ZED, AMY", "adams, cy"}},
      {"ON", "ON", {"adams, cy", "ZED, AMY", "YOUNG, BOB", "XAVIER, CAL"}},
  };
  for (const Case& c : cases) {
    SetUp();
    drive.Write("USERS", User("BOB YOUNG", 10) + User("cy adams", 10) + User("AMY ZED", 10) +
                             User("CAL XAVIER", 10));
    program.Options.NameOrderOption = c.nameOrder;
    program.Options.DirectionOption = c.direction;
    At({kEnter});
    At({kEsc});
    Run(true);
    for (std::size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(TrimTrailingBlanks(ScreenText(3 + static_cast<int>(i), 5, 29)), c.names[i])
          << c.nameOrder << c.direction << i;
  }
}

// Names that agree in far more than their first twelve letters, many of
// one stem and a few of another, in both directions: each page lists them
// in the order of their whole names.
TEST_F(UserListScreenTest, SortedVariantOrdersNamesAlikeInTheirFirstLetters) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i)
    names.push_back("MARY ELIZABETH " +
                    std::string{static_cast<char>('A' + i / 8), static_cast<char>('A' + i % 8)});
  for (char last : std::string("ABCDE")) names.push_back(std::string("ROBERT JAMESON ") + last);
  for (const std::string direction : {"OFF", "ON"}) {
    SetUp();
    SCOPED_TRACE("DirectionOption " + direction);
    std::string file;
    for (std::size_t i = 0; i < names.size(); ++i)
      file += User(names[i * 7 % names.size()], 10);  // not in name order
    drive.Write("USERS", file);
    program.Options.DirectionOption = direction;
    At({kEnter});
    for (int page = 0; page < 3; ++page) At({kSnap, kNext});
    Run(true);

    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    if (direction == "ON") std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(snaps.size(), 3u);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(TrimTrailingBlanks(Text(snaps[i / 20].screen, 3 + static_cast<int>(i % 20), 5, 27)),
                expected[i])
          << "line " << i + 1;
  }
}

TEST_F(UserListScreenTest, NameOrderKeyActsOnTheNextNaturalLinesOnly) {
  for (bool sorted : {false, true}) {
    SetUp();
    std::string file;
    for (int n = 1; n <= 25; ++n) file += User("F L" + std::to_string(100 + n), 10);
    drive.Write("USERS", file);
    program.Options.NameOrderOption = "ON";  // its key's first press writes "OFF"
    At({kEnter});
    At({kSnap, kF3, kNext});  // F3 while page 1 waits
    At({kSnap, kEsc});
    Run(sorted);
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_EQ(program.Options.NameOrderOption, "OFF");
    EXPECT_EQ(Text(snaps[0].screen, 3, 5, 7), "L101, F");
    EXPECT_EQ(snaps[0].screen.at(1, 4).ch, 27);
    EXPECT_EQ(Text(snaps[1].screen, 3, 5, 7), sorted ? "L121, F" : "F L121 ") << sorted;
    EXPECT_EQ(snaps[1].screen.at(1, 4).ch, 26);
    EXPECT_EQ(snaps[1].f3, HotKeyState::Off);
    // Esc on page 2: the keys are on again and the page stays on screen.
    EXPECT_TRUE(OptionKeysOn());
    EXPECT_EQ(ScreenText(7, 5, 7), sorted ? "L125, F" : "F L125 ");
    EXPECT_EQ(ScreenText(24, 34, 9), " Page  2 ");
    EXPECT_EQ(TextWindowTop(), 1);
    EXPECT_EQ(TextWindowBottom(), 25);
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(UserListScreenTest, EscAtTheConfirmationListsNothing) {
  struct Case {
    std::string sort, direction, directionAfter;
  };
  for (const Case& c : std::vector<Case>{{"OFF", "ON", "OFF"}, {"ON", "ON", "ON"}}) {
    SetUp();
    FillScreen();
    const ScreenImage before = Screen();
    program.Options.SortOption = c.sort;
    program.Options.DirectionOption = c.direction;
    At({kEsc});
    // No user file at all: it is never opened.
    DisplayUserList(program.UserFileSpec, program.Options, result, program.RecordBuffer,
                    program.Scheme);
    EXPECT_EQ(result, "");
    EXPECT_EQ(program.Options.DirectionOption, c.directionAfter);
    for (int r = 1; r <= 24; ++r)
      for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(Screen().at(r, col).ch, before.at(r, col).ch) << r << "," << col;
    EXPECT_EQ(ScreenText(25, 2, 9), "USERFILE:");
    EXPECT_TRUE(speaker.Signals().empty());
  }
}

TEST_F(UserListScreenTest, HeadingFrameAndFooterInColourAndMonochrome) {
  for (bool colour : {true, false})
    for (bool sorted : {false, true}) {
      SetUp();
      SCOPED_TRACE(std::string(colour ? "colour" : "monochrome") +
                   (sorted ? " sorted" : " natural"));
      program.Scheme.ColourMode = colour;
      drive.Write("USERS", User("ANN LEE", 10));
      program.Options.NameOrderOption = sorted ? "ON" : "OFF";
      program.Options.DirectionOption = sorted ? "ON" : "OFF";
      At({kEnter});
      At({kEsc});
      Run(sorted);
      const int title = colour ? 79 : 15;
      EXPECT_EQ(Screen().at(1, 4).ch, sorted ? 27 : 26);
      EXPECT_EQ(Screen().at(1, 16).ch, sorted ? 'S' : 'N');
      EXPECT_EQ(Screen().at(1, 17).ch, sorted ? 24 : 25);
      for (int col : {4, 16, 17}) EXPECT_EQ(ScreenAttr(1, col), 15) << col;
      struct Title {
        int col;
        std::string text;
      };
      for (const Title& t : std::vector<Title>{
               {5, " User Name "}, {34, " City/State "}, {58, " Level "}, {67, " Last Call "}}) {
        EXPECT_EQ(ScreenText(1, t.col, static_cast<int>(t.text.size())), t.text);
        for (int col = t.col; col < t.col + static_cast<int>(t.text.size()); ++col)
          EXPECT_EQ(ScreenAttr(1, col), title) << col;
      }
      // Between the headings and around the frame: the backdrop.
      for (auto [row, col] : std::vector<std::pair<int, int>>{{1, 1},
                                                              {1, 3},
                                                              {1, 18},
                                                              {1, 33},
                                                              {1, 46},
                                                              {1, 57},
                                                              {1, 65},
                                                              {1, 78},
                                                              {10, 1},
                                                              {10, 80},
                                                              {24, 1},
                                                              {24, 33},
                                                              {24, 43},
                                                              {24, 80}}) {
        EXPECT_EQ(Screen().at(row, col).ch, 176) << row << "," << col;
        EXPECT_EQ(ScreenAttr(row, col), 7) << row << "," << col;
      }
      const int frame = colour ? 10 : 112;
      for (auto [row, col, ch] : std::vector<std::tuple<int, int, int>>{{2, 2, 213},
                                                                        {2, 40, 205},
                                                                        {2, 79, 184},
                                                                        {12, 2, 179},
                                                                        {12, 79, 179},
                                                                        {23, 2, 212},
                                                                        {23, 40, 205},
                                                                        {23, 79, 190}}) {
        EXPECT_EQ(Screen().at(row, col).ch, ch) << row << "," << col;
        EXPECT_EQ(ScreenAttr(row, col), frame) << row << "," << col;
      }
      EXPECT_EQ(ScreenText(24, 34, 9), " Page  1 ");
      for (int col = 34; col <= 42; ++col) EXPECT_EQ(ScreenAttr(24, col), colour ? 31 : 15) << col;
      EXPECT_EQ(ScreenAttr(10, 40), 0);  // the cleared list area
      EXPECT_EQ(ScreenText(25, 2, 9), "USERFILE:");
      EXPECT_EQ(ScreenText(25, 12, 8), "D:\\USERS");
      EXPECT_EQ(ScreenAttr(25, 2), colour ? 113 : 112);
    }
}

}  // namespace
}  // namespace vx::test
