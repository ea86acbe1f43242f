/*
 * Checks the three output options, which the F3, F4 and F5 actions switch, and what the program
 * shows of them in row 1, in the status line of row 25 and in the confirmation box. Each option
 * has a text, "ON" or "OFF" once it is set, and a separate flag that decides what the next press
 * writes. Sort and direction are tied together: direction can change only while sorting is "ON",
 * and switching the sort drops it to "OFF". The first tests call the actions directly; the last
 * group sends keys through the hot-key trap. Handlers typed into the script look at boxes that are
 * gone again when the call returns.
 */
#include "listings/output_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "shell/hot_keys.h"
#include "ui/timing.h"

namespace vx::test {
namespace {

// The indicator glyphs.
const std::string kUp = "\x18", kDown = "\x19", kRight = "\x1A", kLeft = "\x1B";

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The program state of the test now running, for the key presses that the
// case tables point at.
ProgramState* gProgram = nullptr;

// The options as one comparable value.
std::vector<std::string> Options() {
  const OutputOptions& o = gProgram->Options;
  return {o.NameOrderOption, o.SortOption, o.DirectionOption};
}

// The three texts only; the keys' flags stay as they are.
void SetOptions(const std::string& name, const std::string& sort, const std::string& direction) {
  gProgram->Options.NameOrderOption = name;
  gProgram->Options.SortOption = sort;
  gProgram->Options.DirectionOption = direction;
}

void PressF3() { ToggleNameOrder(gProgram->Options); }
void PressF4() { ToggleSort(gProgram->Options); }
void PressF5() { ToggleDirection(gProgram->Options, gProgram->Scheme); }

class OutputOptionsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The case tables hold plain function pointers, which cannot capture the fixture. They reach
    // the program through this global, so it must be set before any press.
    gProgram = &program;
  }

  // Rows of a saved screen as text, joined like Rows().
  static std::string RowsOf(const ScreenImage& image, int first, int last) {
    std::string out;
    for (int r = first; r <= last; ++r) {
      for (int c = 1; c <= kScreenColumns; ++c) out += static_cast<char>(image.at(r, c).ch);
      if (r < last) out += "\n";
    }
    return out;
  }
  // The whole screen with row 1, columns col..col+len-1 blanked out: what
  // a key action must leave alone.
  static std::vector<Cell> Outside(int col, int len) {
    // Works on a copy, so the real screen stays as it is. The chosen cells become equal in each
    // snapshot, and two results differ only if something else changed.
    ScreenImage copy = Screen();
    for (int c = col; c < col + len; ++c) copy.at(1, c) = Cell{};
    return {copy.cells.begin(), copy.cells.end()};
  }
};

// The member pointer lets one loop check all three options. The texts differ in length because
// some presses write one cell and others two: F4 writes "N" and the down arrow when switching off,
// but only "S" when switching on.
struct KeyCase {
  const char* name;
  void (*press)();
  std::string OutputOptions::*option;
  int column;
  std::string offText;  // row 1 from `column` after the first press
  std::string onText;   // after the second press, column + 1 marked 'x' before it
};

const std::vector<KeyCase> kKeyCases = {
    {"F3", PressF3, &OutputOptions::NameOrderOption, 4, kRight, kLeft + "x"},
    {"F4", PressF4, &OutputOptions::SortOption, 16, "N" + kDown, "Sx"},
    {"F5", PressF5, &OutputOptions::DirectionOption, 17, kDown, kUp + "x"},
};

TEST_F(OutputOptionsTest, FirstPressWritesOffSecondOnEachWithItsGlyph) {
  for (const KeyCase& k : kKeyCases) {
    SetUp();
    FillScreen();
    // Without this, F5 would be refused and show the message box instead of changing the
    // direction.
    if (k.press == PressF5) program.Options.SortOption = "ON";
    const std::vector<Cell> before = Outside(k.column, 2);
    SetCursor(12, 34);

    k.press();
    EXPECT_EQ(program.Options.*k.option, "OFF") << k.name;
    EXPECT_EQ(ScreenText(1, k.column, static_cast<int>(k.offText.size())), k.offText) << k.name;
    for (int c = k.column; c < k.column + static_cast<int>(k.offText.size()); ++c)
      EXPECT_EQ(ScreenAttr(1, c), 15) << k.name << " col " << c;
    EXPECT_EQ(CursorRow(), 12) << k.name;
    EXPECT_EQ(CursorColumn(), 34) << k.name;
    // The row and column of the cursor come back, but the teletype colour stays at the 15 used for
    // the glyph.
    EXPECT_EQ(TeletypeAttribute(), 15) << k.name;

    // A marker to the right of the glyph: the second press must write one cell only, so the 'x'
    // has to survive it.
    Screen().at(1, k.column + 1) = Cell{'x', 3};
    k.press();
    EXPECT_EQ(program.Options.*k.option, "ON") << k.name;
    EXPECT_EQ(ScreenText(1, k.column, 2), k.onText) << k.name;
    EXPECT_EQ(CursorRow(), 12) << k.name;
    EXPECT_EQ(CursorColumn(), 34) << k.name;
    EXPECT_EQ(Outside(k.column, 2), before) << k.name;
    EXPECT_EQ(clock.Ticks(), 0) << k.name;
  }
}

TEST_F(OutputOptionsTest, TheFlagsNotTheOptionsDecideTheNextValue) {
  for (const KeyCase& k : kKeyCases) {
    SetUp();
    if (k.press == PressF5) program.Options.SortOption = "ON";
    // Two presses bring the text to "ON" and leave the flag ready to write "OFF" next.
    k.press();
    k.press();
    ASSERT_EQ(program.Options.*k.option, "ON") << k.name;
    // The export's reset sets the options, never the flags.
    SetOptions("OFF", k.press == PressF5 ? "ON" : "OFF", "OFF");
    // If the text decided, "OFF" would turn into "ON" here. The flag still has "OFF" as its next
    // value, so the text stays the same for this press.
    k.press();
    EXPECT_EQ(program.Options.*k.option, "OFF") << k.name;
    k.press();
    EXPECT_EQ(program.Options.*k.option, "ON") << k.name;
  }
}

TEST_F(OutputOptionsTest, ResetBringsBackEmptyOptionsAndFreshFlags) {
  PressF3();
  PressF3();
  // A single press leaves F4 due to write "ON", so the "OFF" it writes after the reset proves that
  // its flag was cleared. F3, pressed twice, would write "OFF" either way.
  PressF4();
  program.Options = {};
  EXPECT_EQ(Options(), (std::vector<std::string>{"", "", ""}));
  PressF3();
  PressF4();
  EXPECT_EQ(Options(), (std::vector<std::string>{"OFF", "OFF", ""}));
}

TEST_F(OutputOptionsTest, SortDropsAnOnDirectionAndRedrawsItOnlyWhenSwitchingOff) {
  // Each option needs two presses to reach "ON", since the first one writes "OFF". Sorting has to
  // come first, or F5 would be refused.
  PressF4();
  PressF4();
  PressF5();
  PressF5();
  ASSERT_EQ(Options(), (std::vector<std::string>{"", "ON", "ON"}));
  ASSERT_EQ(ScreenText(1, 16, 2), "S" + kUp);
  PressF4();  // sorting off: "N" and the down arrow
  EXPECT_EQ(Options(), (std::vector<std::string>{"", "OFF", "OFF"}));
  EXPECT_EQ(ScreenText(1, 16, 2), "N" + kDown);

  // Sorting switched on while the direction is "ON" (as a listing screen
  // shows it): the direction falls back, its up arrow stays on screen.
  program.Options.DirectionOption = "ON";
  Screen().at(1, 17).ch = 24;
  PressF4();
  EXPECT_EQ(Options(), (std::vector<std::string>{"", "ON", "OFF"}));
  EXPECT_EQ(ScreenText(1, 16, 2), "S" + kUp);
}

TEST_F(OutputOptionsTest, DirectionIsRefusedWhileSortingIsNotOn) {
  const std::vector<std::string> expectedLines = {
      "You CANNOT select A to Z", "or Z to A order Displays", "UNLESS the Sort Option is",
      "ON!  The 'S' must show!!", ">>>>[F4 Key to change]<<<<"};
  struct Case {
    std::string sort;
    bool colour;
    int frameAttr, textAttr;
  };
  // In colour mode the refusal uses 79 for frame and text alike; otherwise it takes the scheme's
  // 49 and 48. An unset sort option is refused just like "OFF".
  for (const Case& c :
       std::vector<Case>{{"OFF", true, 79, 79}, {"", true, 79, 79}, {"OFF", false, 49, 48}}) {
    SetUp();
    program.Scheme.ColourMode = c.colour;
    SetOptions("ON", c.sort, "ON");
    FillScreen();
    SetCursor(7, 66);
    const ScreenImage before = Screen();
    // A hot key pressed during the wait reads the box while it is up.
    std::vector<std::string> box;
    std::vector<int> attrs;
    Tick seenAt = -1;
    // PressF5 returns only after the box has been taken down, so this handler is the one chance to
    // look at it. The start value of -1 in seenAt shows whether it ran at all.
    SetHotKeyHandler(HotKey::F1, [&] {
      seenAt = clock.Ticks();
      // Width 26 puts the frame in columns 25 and 54 and the text from column 27. The five lines
      // fill rows 11 to 15, with the frame in rows 10 and 16 and the shadow in row 17. Column 24
      // lies just outside and must keep its old colour.
      for (int r = 11; r <= 15; ++r) box.push_back(TrimRight(ScreenText(r, 27, 26)));
      box.push_back(ScreenText(10, 25, 1) + ScreenText(16, 54, 1));
      attrs = {ScreenAttr(10, 25), ScreenAttr(16, 54), ScreenAttr(13, 30), ScreenAttr(17, 30),
               ScreenAttr(13, 24)};
    });
    terminal.Type(ExtendedKey(scan::F1), 50);

    PressF5();
    const std::string label = c.sort + (c.colour ? " colour" : " mono");
    EXPECT_EQ(seenAt, 50) << label;
    // Must stop the test here on failure, because the next lines take the first five entries and
    // index the sixth.
    ASSERT_EQ(box.size(), 6u) << label;
    EXPECT_EQ(std::vector<std::string>(box.begin(), box.begin() + 5), expectedLines) << label;
    EXPECT_EQ(box[5], "\xC9\xBC") << label;
    EXPECT_EQ(attrs,
              (std::vector<int>{c.frameAttr, c.frameAttr, c.textAttr, 8, before.at(13, 24).attr}))
        << label;
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6}) << label;
    EXPECT_EQ(clock.Ticks(), 1 + 4 + 100) << label;  // the signal, then the wait
    EXPECT_EQ(Options(), (std::vector<std::string>{"ON", c.sort, "ON"})) << label;
    EXPECT_EQ(Screen().cells, before.cells) << label;
    EXPECT_EQ(Screen().cursor, before.cursor) << label;
    EXPECT_EQ(TeletypeAttribute(), 7) << label;
    EXPECT_FALSE(MessageBoxOpen()) << label;
    // The flag did not move: the next accepted press still writes "OFF".
    program.Options.SortOption = "ON";
    PressF5();
    EXPECT_EQ(program.Options.DirectionOption, "OFF") << label;
  }
}

TEST_F(OutputOptionsTest, StatusLineShowsTheFileAndTheOptions) {
  const std::string spec60 = "C:\\A23456789\\B23456789\\C23456789\\D23456789\\E2345678\\F2345678";
  // The sample has to be longer than the 49 characters the line has room for, or the cut would not
  // be tested.
  ASSERT_EQ(spec60.size(), 60u);
  struct Case {
    bool colour;
    std::vector<std::string> options;
    std::string spec;
    std::string row;
    int specEnd;  // the last column in the spec's colours
  };
  // The key labels start in column 61 whatever the length of the path. Eleven columns go to "
  // USERFILE: ", which leaves 49: a path of 12 characters is followed by one blank in its own
  // colours and 36 more in the line's, and the path of 60 is cut.
  const std::vector<Case> cases = {
      {true,
       {"", "", ""},
       "C:\\BBS\\USERS",
       " USERFILE: C:\\BBS\\USERS " + std::string(36, ' ') + "F3: " + kRight +
           " F4: N F5: " + kDown + "   ",
       24},
      {false,
       {"ON", "ON", "ON"},
       "D:\\USERS",
       " USERFILE: D:\\USERS " + std::string(40, ' ') + "F3: " + kLeft + " F4: S F5: " + kUp +
           "   ",
       20},
      {true,
       {"OFF", "ON", "OFF"},
       spec60,
       " USERFILE: " + spec60.substr(0, 49) + "F3: " + kRight + " F4: S F5: " + kDown + "   ",
       60},
  };
  for (const Case& c : cases) {
    SetUp();
    FillScreen();
    const ScreenImage before = Screen();
    program.Scheme.ColourMode = c.colour;
    SetOptions(c.options[0], c.options[1], c.options[2]);
    StatusLine(c.spec, program.Options, program.Scheme);
    EXPECT_EQ(ScreenText(25), c.row) << c.spec;
    EXPECT_EQ(Rows(1, 24), RowsOf(before, 1, 24)) << c.spec;
    // Attribute by column: line, label or value colours.
    for (int col = 1; col <= 80; ++col) {
      int expected = 127;
      if ((col >= 2 && col <= 10) || (col >= 61 && col <= 63) || (col >= 67 && col <= 69) ||
          (col >= 73 && col <= 75))
        expected = 113;
      else if ((col >= 11 && col <= c.specEnd) || (col >= 64 && col <= 66) ||
               (col >= 70 && col <= 72) || (col >= 76 && col <= 78))
        expected = 32;
      EXPECT_EQ(ScreenAttr(25, col), c.colour ? expected : 112) << c.spec << " col " << col;
    }
  }
}

TEST_F(OutputOptionsTest, KeyActionsLeaveTheStatusLineAsItWasDrawn) {
  StatusLine("C:\\USERS", program.Options, program.Scheme);
  const std::string drawn = ScreenText(25);
  PressF3();
  PressF4();
  EXPECT_EQ(ScreenText(25), drawn);
}

class ConfirmOutputTest : public OutputOptionsTest {
 protected:
  void SetUp() override {
    OutputOptionsTest::SetUp();
    program.UserFileSpec = "C:\\BBS\\USERS";
    // Typed ahead of the answer, this runs right after WaitKey has its key,
    // while the box is still up.
    SetHotKeyHandler(HotKey::F10, [this] {
      // Several tests call Confirm more than once, and the handler appends; old lines would
      // otherwise stay in front of the new ones.
      box.clear();
      // Width 40 puts the frame in columns 18 and 61 and the text in columns 20 to 59, so the five
      // lines are read without frame or inner blanks.
      for (int r = 11; r <= 15; ++r) box.push_back(TrimRight(ScreenText(r, 20, 40)));
      attrs = {ScreenAttr(10, 18), ScreenAttr(16, 61), ScreenAttr(13, 30), ScreenAttr(17, 30)};
    });
  }
  std::string Confirm(const Key& answer, std::string result = "") {
    // The order matters: WaitKey holds the hot key back until it has the answer and then runs it,
    // before ConfirmOutput goes on and closes the box. Typed after the answer, F10 would still be
    // in the script when the box is gone.
    terminal.Type(ExtendedKey(scan::F10));
    terminal.Type(answer);
    ConfirmOutput(program.Options, program.UserFileSpec, result, "", program.Scheme);
    return result;
  }
  std::vector<std::string> box;
  std::vector<int> attrs;
};

// Each option picks one line: F3's the name order, F4's sorted or not, and the third line needs
// both others, as it says NATURAL with sorting off and names a direction with sorting on.
TEST_F(ConfirmOutputTest, TheBoxStatesTheOptions) {
  const std::string firstLast = "Output will be FIRST LAST Name order.";
  const std::string lastFirst = "Output will be LAST FIRST Name order.";
  const std::string notSorted = "Output will NOT be in SORTED order.";
  const std::string natural = "Output will be in NATURAL order.";
  const std::string sorted = "Output will be in SORTED order.";
  const std::string aToZ = "Output will be in 'A' to 'Z' order.";
  const std::string zToA = "Output will be in 'Z' to 'A' order.";
  const std::string ifNot = "IF this is *NOT* what you want...";
  const std::string press = "Press ESC - Any other Key will continue!";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{"OFF", "OFF", "OFF"}, {firstLast, notSorted, natural, ifNot, press}},
      {{"ON", "ON", "ON"}, {lastFirst, sorted, zToA, ifNot, press}},
      {{"OFF", "ON", "OFF"}, {firstLast, sorted, aToZ, ifNot, press}},
      // Empty options are normalised first.
      {{"", "", ""}, {firstLast, notSorted, natural, ifNot, press}},
  };
  for (const Case& c : cases) {
    // Gives each case a fresh screen, script and set of options, and hooks the F10 handler again.
    SetUp();
    FillScreen();
    const ScreenImage before = Screen();
    SetOptions(c.options[0], c.options[1], c.options[2]);
    EXPECT_EQ(Confirm(CharKey(13)), "");
    EXPECT_EQ(box, c.lines) << c.options[0] << c.options[1] << c.options[2];
    // The box is gone; the status line it drew stays.
    EXPECT_EQ(Rows(1, 24), RowsOf(before, 1, 24));
    EXPECT_EQ(ScreenText(25, 1, 24), " USERFILE: C:\\BBS\\USERS ");
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_FALSE(MessageBoxOpen());
  }
  EXPECT_EQ(Options(), (std::vector<std::string>{"OFF", "OFF", "OFF"}));  // the empty case
}

// Cancelling is reported by writing "YES" into the result. Any other key leaves the string as the
// caller passed it, which the "kept" case shows, so a caller has to clear it beforehand.
TEST_F(ConfirmOutputTest, OnlyEscCancels) {
  struct Case {
    Key answer;
    std::string start, result;
  };
  for (const Case& c : std::vector<Case>{{CharKey(27), "", "YES"},
                                         {CharKey(13), "", ""},
                                         {CharKey('n'), "", ""},
                                         {ExtendedKey(scan::F2), "", ""},
                                         {CharKey('y'), "kept", "kept"}}) {
    SetUp();
    // An extended key holds its scan in the last character and a plain key its only one, so back()
    // gives a useful number for both.
    EXPECT_EQ(Confirm(c.answer, c.start), c.result) << static_cast<int>(c.answer.back());
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(ConfirmOutputTest, TheBoxIsGreenInColourModeOnly) {
  program.Scheme.ColourMode = true;
  Confirm(CharKey(13));
  // The entries are two frame corners, the text and the shadow, in the order the handler reads
  // them. The shadow stays 8 in both modes.
  EXPECT_EQ(attrs, (std::vector<int>{47, 47, 47, 8}));
  SetUp();
  program.Scheme.ColourMode = false;
  Confirm(CharKey(13));
  EXPECT_EQ(attrs, (std::vector<int>{49, 49, 48, 8}));  // the scheme's frame and text
}

TEST_F(ConfirmOutputTest, YaaOnlyNormalisesTheOptions) {
  FillScreen();
  SetCursor(8, 9);
  const ScreenImage before = Screen();
  std::string result;
  ConfirmOutput(program.Options, program.UserFileSpec, result, "Yaa",
                program.Scheme);  // nothing scripted: it must not wait
  // The normalising happens before the early return, so a caller can use this to settle the
  // options without drawing or asking.
  EXPECT_EQ(Options(), (std::vector<std::string>{"OFF", "OFF", "OFF"}));
  EXPECT_EQ(result, "");
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_EQ(Screen().cursor, before.cursor);
  EXPECT_EQ(clock.Ticks(), 0);
}

// The keys themselves, through the hot-key trap and the keyboard services.
class OptionKeysTest : public OutputOptionsTest {
 protected:
  void SetUp() override {
    OutputOptionsTest::SetUp();
    // Has to follow the base SetUp, which prepares the program whose options the armed keys will
    // change.
    ArmHotKeys(program);
  }
};

TEST_F(OptionKeysTest, F3AndShiftF3DuringATickWaitEachRunBetweenTicks) {
  // F1 between the two reads the option the first press left.
  std::vector<std::string> seen;
  SetHotKeyHandler(HotKey::F1, [&] { seen.push_back(program.Options.NameOrderOption); });
  terminal.Type(ExtendedKey(scan::F3), 4);
  terminal.Type(ExtendedKey(scan::F1), 5);
  // The scans of the shifted function keys follow one another, so two past Shift+F1 is Shift+F3.
  // It must act on the same flag as plain F3: off at tick 4, on at tick 6.
  terminal.Type(ExtendedKey(scan::ShiftF1 + 2), 6);  // Shift+F3
  WaitTicks(10);
  EXPECT_EQ(seen, std::vector<std::string>{"OFF"});
  EXPECT_EQ(program.Options.NameOrderOption, "ON");
  EXPECT_EQ(ScreenText(1, 4, 1), kLeft);
  EXPECT_EQ(clock.Ticks(), 10);
}

TEST_F(OptionKeysTest, EachKeyRunsItsAction) {
  // F4 goes twice so that sorting is "ON" before F5 arrives; F5 twice then reaches "ON" as well,
  // and the single F3 stops at "OFF". Hence the right arrow, the "S" and the up arrow.
  TypeInTurn({ExtendedKey(scan::F4), ExtendedKey(scan::F4), ExtendedKey(scan::F5),
              ExtendedKey(scan::F5), ExtendedKey(scan::F3), CharKey('k')});
  EXPECT_EQ(PollKey(), CharKey('k'));
  EXPECT_EQ(Options(), (std::vector<std::string>{"OFF", "ON", "ON"}));
  EXPECT_EQ(ScreenText(1, 4, 1) + ScreenText(1, 16, 2), kRight + "S" + kUp);
  // F5 with sorting off is refused through the key as well.
  SetUp();
  ArmHotKeys(program);
  terminal.Type(ExtendedKey(scan::F5));
  // The refusal takes 105 ticks, so at tick 200 the key comes after the box has gone and only ends
  // the poll.
  terminal.Type(CharKey('k'), 200);
  EXPECT_EQ(PollKey(), CharKey('k'));
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_EQ(Options(), (std::vector<std::string>{"", "", ""}));
}

TEST_F(OptionKeysTest, SwitchedOffKeysAreOrdinaryKeysAndChangeNothing) {
  FillScreen();
  const ScreenImage before = Screen();
  SwitchOptionKeys(false);
  // The last entry is Shift+F4; shifted presses must be let through just like the plain ones, in
  // the order typed.
  const std::vector<Key> pressed = {ExtendedKey(scan::F3), ExtendedKey(scan::F4),
                                    ExtendedKey(scan::F5), ExtendedKey(scan::ShiftF1 + 3)};
  for (const Key& k : pressed) terminal.Type(k);
  terminal.Type(CharKey(13));
  std::vector<Key> got;
  for (Key k = PollKey(); k != CharKey(13); k = PollKey()) got.push_back(k);
  EXPECT_EQ(got, pressed);
  SwitchOptionKeys(true);
  // A press kept back while the keys were off would run during this poll and change an option or a
  // glyph.
  terminal.Type(CharKey('z'));
  EXPECT_EQ(PollKey(), CharKey('z'));
  EXPECT_EQ(Options(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_EQ(Screen().cursor, before.cursor);
}

TEST_F(OptionKeysTest, GlyphsGoToRowOneOutsideATextWindow) {
  FillScreen();
  SetTextWindow(3, 22);
  // This is the last cell of the window, where ordinary output could make the window scroll. It
  // would show if the glyphs were written at the cursor.
  SetCursor(22, 80);
  ScreenImage expected = Screen();
  // The expected picture is the old one with three cells replaced: the right arrow from F3, then
  // "N" and the down arrow, both from F4. Comparing all cells catches a stray write anywhere else.
  expected.at(1, 4) = Cell{26, 15};
  expected.at(1, 16) = Cell{'N', 15};
  expected.at(1, 17) = Cell{25, 15};
  terminal.Type(ExtendedKey(scan::F3));
  terminal.Type(ExtendedKey(scan::F4));
  terminal.Type(CharKey('q'));
  EXPECT_EQ(PollKey(), CharKey('q'));
  // Only the indicator cells changed: the window did not scroll.
  EXPECT_EQ(Screen().cells, expected.cells);
  EXPECT_EQ(Screen().cursor, expected.cursor);
  EXPECT_EQ(TextWindowTop(), 3);
  EXPECT_EQ(TextWindowBottom(), 22);
}

}  // namespace
}  // namespace vx::test
