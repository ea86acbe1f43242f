#include "tools/find_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/program_end.h"
#include "temp_drive.h"
#include "tools/user_detail_form.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace vx::test {
namespace {

const Key kEnter = CharKey(13), kEsc = CharKey(27);

// One record: the name blank-padded to 31 characters, the city "CITY n"
// so a shown record can be told from another of the same name, level 10,
// every other byte 0.
std::string RecordBytes(const std::string& name, int n) {
  std::string bytes(128, '\0');
  bytes.replace(0, 31, (name + std::string(31, ' ')).substr(0, 31));
  const std::string city = "CITY " + std::to_string(n);
  bytes.replace(62, 24, (city + std::string(24, ' ')).substr(0, 24));
  bytes[46] = 10;
  return bytes;
}

// The number box's text for record n: " #### ".
std::string NumberBox(int n) {
  char text[16];
  std::snprintf(text, sizeof text, " %4d ", n);
  return text;
}

class FindUserTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    program.UserFileSpec = "D:\\USERS";
  }

  void WriteUsers(const std::vector<std::string>& names) {
    std::string bytes;
    for (std::size_t i = 0; i < names.size(); ++i)
      bytes += RecordBytes(names[i], static_cast<int>(i) + 1);
    drive.Write("USERS", bytes);
  }

  // Types `typed` and `end` at once, then runs the tool.
  void Find(const std::string& typed, const Key& end = kEnter) {
    terminal.TypeText(typed);
    terminal.Type(end);
    Run();
  }
  void Run() {
    FindUser(program.UserFileSpec, program.Options, program.RecordBuffer, result, program.Scheme);
  }

  // The record shown on the form, or 0 when the number box is empty.
  int Shown() {
    for (int n = 1; n <= 9999; ++n)
      if (ScreenText(4, 64, 6) == NumberBox(n)) return n;
    EXPECT_EQ(ScreenText(4, 64, 6), std::string(6, ' '));
    return 0;
  }

  static bool OptionKeysOn() {
    return HotKeyStateOf(HotKey::F3) == HotKeyState::On &&
           HotKeyStateOf(HotKey::F4) == HotKeyState::On &&
           HotKeyStateOf(HotKey::F5) == HotKeyState::On;
  }

  TempDrive drive;
  std::string result;
};

TEST_F(FindUserTest, ShowsTheFirstRecordWhoseStoredNameIsTheTypedNameInUpperCase) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string typed;
    Key end;
    int shown;  // 0: not found
  };
  const std::vector<Case> cases = {
      {"lower case typed", {"Smith", "SMITHSON", "SMITH"}, "smith", kEnter, 3},
      {"Esc searches too", {"Smith", "SMITH"}, "smith", kEsc, 2},
      {"mixed case typed", {"SMITH"}, "sMiTh", kEnter, 1},
      {"a stored lower-case name is never found", {"Smith", "smith"}, "smith", kEnter, 0},
      {"the lower record number of two", {"JONES", "SMITH", "SMITH"}, "SMITH", kEnter, 2},
      {"the NEWUSER placeholder", {"SMITH", "NEWUSER"}, "newuser", kEnter, 2},
      {"a leading blank matches only itself", {"SMITH", " SMITH"}, " smith", kEnter, 2},
      {"no leading blank", {" SMITH"}, "SMITH", kEnter, 0},
      {"no prefix match", {"SMITHSON"}, "SMITH", kEnter, 0},
      {"a NUL is not a blank", {std::string("SMITH\0", 6)}, "SMITH", kEnter, 0},
      {"only a to z change", {"O'BRIEN-{~\x84"}, "o'brien-{~\x84", kEnter, 1},
      {"an empty file", {}, "SMITH", kEnter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteUsers(c.names);
    Find(c.typed, c.end);
    EXPECT_EQ(Shown(), c.shown);
    if (c.shown > 0) {
      std::string stored = c.names[static_cast<std::size_t>(c.shown) - 1];
      for (char& ch : stored)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      EXPECT_EQ(ScreenText(4, 21, 33), " " + (stored + std::string(31, ' ')).substr(0, 31) + " ");
      EXPECT_EQ(ScreenText(6, 21, 8), " CITY " + std::to_string(c.shown) + " ");
      EXPECT_TRUE(speaker.Signals().empty());
      EXPECT_EQ(clock.Ticks(), 0);
    } else {
      EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
      EXPECT_EQ(clock.Ticks(), 80);  // the signal's 5 ticks and the warning's 75
    }
    EXPECT_EQ(result, "");
    EXPECT_TRUE(OptionKeysOn());
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(FindUserTest, AFoundRecordStaysOnTheOpenForm) {
  WriteUsers({"JONES", "SMITH"});
  FillScreen();
  Find("smith");
  const std::string form = UserDetailFormText();
  for (int k = 1; k <= 19; k += 2) {  // the frame lines; the others hold values
    EXPECT_EQ(ScreenText(k + 2, 7, 64), form.substr((k - 1) * 67, 64)) << k;
  }
  EXPECT_TRUE(MessageBoxOpen());
  EXPECT_EQ(program.RecordBuffer.bytes[0], 'S');  // the buffer keeps the record shown
  // The form repainted bright white on blue, the values bright white on black.
  for (int r : {2, 3, 12, 22})
    for (int c : {5, 7, 40, 74}) EXPECT_EQ(ScreenAttr(r, c), 31) << r << "/" << c;
  for (int c = 21; c <= 53; ++c) EXPECT_EQ(ScreenAttr(4, c), 15) << c;
  EXPECT_EQ(ScreenAttr(8, 64), 15);
  EXPECT_EQ(ScreenText(25, 2, 9), "USERFILE:");
  EXPECT_EQ(ScreenText(25, 11, 10), " D:\\USERS ");
}

TEST_F(FindUserTest, InMonochromeTheFormKeepsTheBoxColours) {
  program.Scheme.ColourMode = false;
  program.Scheme = ColourScheme{1, 112, 112, 15, false};
  WriteUsers({"SMITH"});
  Find("SMITH");
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(ScreenAttr(2, 5), 112);
  EXPECT_EQ(ScreenAttr(3, 7), 112);
  EXPECT_EQ(ScreenAttr(4, 21), 15);
}

TEST_F(FindUserTest, ABlankNameEndsTheToolWithTheEmptyFormUp) {
  for (const Key& end : {kEnter, kEsc}) {
    SetUp();
    FillScreen();
    const ScreenImage before = Screen();
    WriteUsers({"SMITH"});
    Find("smith");
    ASSERT_EQ(Shown(), 1);
    // No user file is opened for a blank name: a missing one stops nothing.
    program.UserFileSpec = "D:\\GONE";
    terminal.Type(end);
    Run();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(ScreenText(4, 21, 33), std::string(33, ' '));
    EXPECT_EQ(ScreenText(6, 21, 24), std::string(24, ' '));
    EXPECT_EQ(ScreenText(4, 7, 14), "\xBA Users Name \xBA");
    EXPECT_EQ(ScreenAttr(4, 21), 112);  // the name box as the editor left it: black on grey
    EXPECT_TRUE(MessageBoxOpen());
    EXPECT_TRUE(OptionKeysOn());
    EXPECT_TRUE(speaker.Signals().empty());
    EXPECT_EQ(result, "");
    // Each run closed the form before: one close now brings back the screen
    // as it was before the first.
    MessageBox("", 66, program.Scheme);
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 80; ++c) EXPECT_EQ(Screen().at(r, c), before.at(r, c)) << r << "/" << c;
  }
}

TEST_F(FindUserTest, NoMatchShowsTheRedWarningFor75Ticks) {
  struct Case {
    bool colour;
    int warning;  // the box's attribute while it is up
    int nameBox;  // the name box's attribute then and after
  };
  for (const Case& c : {Case{true, 79, 79}, Case{false, 112, 112}}) {
    SCOPED_TRACE(c.colour ? "colour" : "monochrome");
    SetUp();
    program.Scheme.ColourMode = c.colour;
    if (!c.colour) program.Scheme = ColourScheme{1, 112, 112, 15, false};
    WriteUsers({"SMITH"});
    std::vector<ScreenImage> seen;
    SetHotKeyHandler(HotKey::F1, [&] { seen.push_back(Screen()); });
    terminal.Type(ExtendedKey(scan::F1));  // before: what the warning covers
    terminal.TypeText("JONES\r");
    terminal.Type(ExtendedKey(scan::F1), 6);   // the warning up
    terminal.Type(ExtendedKey(scan::F1), 79);  // still up
    Run();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(clock.Ticks(), 80);
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});

    for (const ScreenImage* image : {&seen[1], &seen[2]}) {
      const auto text = [&](int row, int col, int len) {
        std::string out;
        for (int i = 0; i < len; ++i) out += static_cast<char>(image->at(row, col + i).ch);
        return out;
      };
      EXPECT_EQ(text(21, 23, 34), "\xC9" + Repeat(205, 32) + "\xBB");
      EXPECT_EQ(text(22, 23, 34), "\xBA \xFF\xFFNo User by that name found!  \xBA");
      EXPECT_EQ(text(23, 23, 34), "\xBA All records have been checked! \xBA");
      EXPECT_EQ(text(24, 23, 34), "\xC8" + Repeat(205, 32) + "\xBC");
      for (int r = 21; r <= 24; ++r)
        for (int col = 23; col <= 56; ++col)
          if (c.colour || col == 23 || r == 21) {
            EXPECT_EQ(image->at(r, col).attr, c.warning) << r << "/" << col;
          }
      for (int col = 21; col <= 53; ++col) EXPECT_EQ(image->at(4, col).attr, c.nameBox) << col;
    }
    // Closed: rows 21 to 25 are as before, the name box stays as it was.
    for (int r = 21; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(Screen().at(r, col), seen[0].at(r, col)) << r << "/" << col;
    EXPECT_EQ(ScreenText(4, 21, 6), "JONES ");  // as typed
    for (int col = 21; col <= 53; ++col) EXPECT_EQ(ScreenAttr(4, col), c.nameBox) << col;
    EXPECT_NE(ScreenAttr(4, 20), 79);
    EXPECT_NE(ScreenAttr(4, 54), 79);
    EXPECT_FALSE(MessageBoxOpen());
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(OptionKeysOn());
  }
}

TEST_F(FindUserTest, OptionKeysPressedWhileTypingChangeNothing) {
  WriteUsers({"SMITH"});
  int presses = 0;
  std::vector<HotKeyState> during;
  for (HotKey k : {HotKey::F3, HotKey::F4, HotKey::F5}) SetHotKeyHandler(k, [&] { ++presses; });
  SetHotKeyHandler(HotKey::F1, [&] { during.push_back(HotKeyStateOf(HotKey::F4)); });
  TypeInTurn({CharKey('s'), CharKey('m'), ExtendedKey(scan::F3), CharKey('i'),
              ExtendedKey(scan::F4), ExtendedKey(scan::F1), CharKey('t'),
              ExtendedKey(scan::ShiftF1 + 4), CharKey('h'), kEnter});
  Run();
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(ScreenText(4, 21, 7), " SMITH ");
  EXPECT_EQ(during, std::vector<HotKeyState>{HotKeyState::Off});
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(OptionKeysOn());
  EXPECT_FALSE(HotKeyPending());
  // On again, and nothing remembered from before: one press, one run.
  terminal.Type(ExtendedKey(scan::F5));
  ReadKey();
  EXPECT_EQ(presses, 1);
}

TEST_F(FindUserTest, RecordNumbersFrom10000SpillPastTheBox) {
  std::string bytes(128 * 10000, '\0');
  bytes.replace(128 * 9999, 128, RecordBytes("LAST ONE", 10000));
  drive.Write("USERS", bytes);
  Find("last one");
  EXPECT_EQ(ScreenText(4, 64, 8), " %10000 ");
  EXPECT_EQ(ScreenText(6, 21, 12), " CITY 10000 ");
}

TEST_F(FindUserTest, AMissingUserFileEndsTheProgram) {
  program.UserFileSpec = "D:\\NOUSERS";
  terminal.TypeText("SMITH\r");
  terminal.Type(kEnter);  // the key FatalExit waits for
  int code = -1;
  try {
    Run();
  } catch (const ProgramEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 2);
  // The error box opened on the name's row.
  EXPECT_NE(ScreenText(5).find("File not found"), std::string::npos) << Rows(1, 25);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_TRUE(terminal.ScriptEmpty());
}

}  // namespace
}  // namespace vx::test
