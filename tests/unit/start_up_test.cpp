/*
 * Checks the way from the command tail to the end of the program: cutting the tail into words,
 * telling colour adapters from the others, the state StartUp leaves behind, and the main loop up
 * to its exit. The fixture's terminal supplies the adapter code and the scripted keys, and the end
 * of the program arrives as a thrown ProgramEnd whose exit code is compared. Tests that start the
 * program first write a VX.CFG to a temporary drive. A test that calls MainLoop itself calls
 * StartUp before it; the others go through RunProgram with a command tail.
 */
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <new>

#include "fixture.h"
#include "platform/program_end.h"
#include "shell/main_loop.h"
#include "temp_drive.h"

namespace vx::test {
namespace {

// Runs of blanks and tabs count as one separator, and leading or trailing ones make no word. A
// slash does not separate, so "ONE/B" stays one word. With a limit of 5, seven words give a count
// of 5 and the last two are dropped.
TEST(SplitCommandLine, WordsAtBlanksAndTabsUpToTheLimit) {
  struct Case {
    std::string tail;
    int count;
    std::vector<std::string> words;  // words 1..5
  };
  const std::vector<Case> cases = {
      {"", 0, {"", "", "", "", ""}},
      {"   ", 0, {"", "", "", "", ""}},
      {"X OFF", 2, {"X", "OFF", "", "", ""}},
      {"  A   B  ", 2, {"A", "B", "", "", ""}},
      {"A\tB\t\tC", 3, {"A", "B", "C", "", ""}},
      {"1 2 3 4 5 6 7", 5, {"1", "2", "3", "4", "5"}},
      {"ONE/B", 1, {"ONE/B", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    const CommandWords got = SplitCommandLine(c.tail, 5);
    EXPECT_EQ(got.count, c.count) << c.tail;
    // Six entries for a limit of five: words sit at indexes 1 to 5 and index 0 is not compared.
    // This has to be an ASSERT, because the next line steps over the first entry.
    ASSERT_EQ(got.words.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(got.words.begin() + 1, got.words.end()), c.words) << c.tail;
  }
}

TEST(ColourAdapters, ExactlyTheSevenColourCodes) {
  for (int code = 1; code <= 11; ++code) {
    const bool colour =
        code == 3 || code == 5 || code == 6 || code == 7 || code == 8 || code == 9 || code == 11;
    EXPECT_EQ(IsColourAdapter(code), colour) << code;
  }
}

// Start-up in a directory that holds a configuration, so that the title
// leads straight to the menu.
class ConfiguredTest : public ProgramTest {
 protected:
  // The drive member is built with the fixture object, before SetUp runs, so D: is already mapped
  // when the file is written.
  void SetUp() override {
    ProgramTest::SetUp();
    drive.Write("VX.CFG", "D:\\USERS\r\n");
  }
  TempDrive drive;
};

class StartUpTest : public ConfiguredTest {};

// "/B" in either letter case turns colour off wherever it stands, even inside "word/bword", while
// OFF counts only as word 2. So "/B OFF" does both, and "a b c d e OFF" leaves the tune on.
TEST_F(StartUpTest, AdapterAndCommandTailDecideColourModeSchemeAndTune) {
  struct Case {
    int adapter;
    std::string tail;
    bool colour;
    bool tuneOff;
  };
  const std::vector<Case> cases = {
      {7, "", true, false},
      {7, "/B", false, false},
      {7, "/b", false, false},
      {7, "word/bword", false, false},
      {7, "x off", true, true},
      {7, "x OfF", true, true},
      {7, "OFF", true, false},  // OFF alone is word 1
      {7, "/B OFF", false, true},
      {7, "\t x \t OFF", true, true},
      {7, "a b c d e OFF", true, false},
      {1, "", false, false},
      {4, "", false, false},
      {10, "", false, false},
      {6, "", true, false},
      {11, "", true, false},
  };
  for (const Case& c : cases) {
    // Google Test runs SetUp once for a test, not once for a table row, so each row repeats it to
    // start from a fresh state.
    SetUp();
    terminal.SetAdapterCode(c.adapter);
    StartUp(program, c.tail);
    const ProgramState& p = program;
    EXPECT_EQ(p.Scheme.ColourMode, c.colour) << c.adapter << " '" << c.tail << "'";
    EXPECT_EQ(p.TuneOff, c.tuneOff) << "'" << c.tail << "'";
    EXPECT_EQ(p.Scheme.MonitorCode, c.adapter);
    EXPECT_EQ(p.Scheme.FrameColour, c.colour ? 49 : 112);
    EXPECT_EQ(p.Scheme.TextColour, c.colour ? 48 : 112);
    EXPECT_EQ(p.Scheme.HighlightColour, c.colour ? 31 : 15);
    EXPECT_EQ(HotKeyStateOf(HotKey::F1), HotKeyState::On);
    EXPECT_EQ(HotKeyStateOf(HotKey::F10), HotKeyState::On);
    EXPECT_EQ(p.UserFileSpec, "D:\\USERS");  // VX.CFG loaded
  }
}

class MainLoopTest : public ConfiguredTest {
 protected:
  // Returns the exit code carried by ProgramEnd, or -1 if RunProgram comes back without throwing,
  // so that a plain return cannot pass for an end with code 0.
  int RunToEnd(const std::string& tail) {
    try {
      RunProgram(tail);
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    return -1;
  }
  std::vector<std::string> rows;
};

TEST_F(MainLoopTest, EscOnTheMenuEndsThroughTheFarewellWithCodeZero) {
  terminal.Type(CharKey(27));
  EXPECT_EQ(RunToEnd("x OFF"), 0);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(ScreenText(r), std::string(80, ' ')) << r;
    EXPECT_EQ(ScreenAttr(r, 1), 7);
  }
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// A terminal whose first read at or after a given tick fails to allocate,
// as any step of the program might.
class AllocationFailingTerminal : public TestTerminal {
 public:
  explicit AllocationFailingTerminal(Tick failAt) : failAt_(failAt) {}
  // Throws once only. The flag is set before the throw, so later reads, among them the one that
  // takes the key at the stop, go on to the scripted terminal.
  std::optional<Key> ReadInput(Clock& clock, Tick deadline) override {
    if (!failed_ && clock.Ticks() >= failAt_) {
      failed_ = true;
      throw std::bad_alloc();
    }
    return TestTerminal::ReadInput(clock, deadline);
  }

 private:
  Tick failAt_;
  bool failed_ = false;
};

TEST_F(MainLoopTest, AFailedAllocationEndsWithOutOfMemoryThroughTheFileErrorStop) {
  AllocationFailingTerminal failing(400);  // at the main menu, after the title
  failing.Type(CharKey('k'), 1000);        // FatalExit's key
  InstallPlatform({&failing, &clock, &speaker});
  int code = -1;
  try {
    RunProgram("x OFF");
  } catch (const ProgramEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 0) << "FatalExit's end";
  EXPECT_TRUE(failing.ScriptEmpty());
  EXPECT_NE(Rows(1, 4).find("Out of memory"), std::string::npos) << Rows(1, 25);
  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6})) << "the stop's warning";
}

TEST_F(MainLoopTest, AfterAToolTheMenuComesBackOnItsFirstEntryAndQuitEnds) {
  StartUp(program, "x OFF");
  // The keys that follow: Enter picks the first entry, Enter gives the empty name, and F1 records
  // row 25. The second Enter on the menu opens the tool again without any cursor key, Esc leaves
  // it, and F1 records once more. End then moves to the last entry and Enter picks it, which ends
  // the program.
  SetHotKeyHandler(HotKey::F1, [this] { rows.push_back(ScreenText(25, 1, 25)); });
  // Find/View One User with an empty name ends the tool at once, twice.
  TypeInTurn({CharKey(13), CharKey(13), ExtendedKey(scan::F1), CharKey(13), CharKey(27),
              ExtendedKey(scan::F1), ExtendedKey(scan::End), CharKey(13)});
  int code = -1;
  try {
    MainLoop(program);
  } catch (const ProgramEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(rows, std::vector<std::string>(2, "   Find/View One User    "));
  EXPECT_EQ(program.Options.NameOrderOption, "OFF");
  EXPECT_EQ(program.Options.SortOption, "OFF");
  EXPECT_EQ(program.Options.DirectionOption, "OFF");
}

TEST_F(MainLoopTest, TheMenuIsOnRow25BelowTheLogoAfterTheTitle) {
  StartUp(program, "x OFF");
  SetHotKeyHandler(HotKey::F1, [this] { rows.push_back(Rows(1, 25)); });
  terminal.Type(ExtendedKey(scan::F1));
  terminal.Type(CharKey(27));
  EXPECT_THROW(MainLoop(program), ProgramEnd);
  ASSERT_EQ(rows.size(), 1u);
  const std::string& screen = rows[0];
  // Rows joins the rows with one character between them, so each takes 81 characters, and row r,
  // column c starts at (r - 1) * 81 + c - 1. Row 25 thus starts at 24 * 81 = 1944.
  EXPECT_EQ(screen.substr(24 * 81, 25), "   Find/View One User    ");
  EXPECT_EQ(screen.substr(0, 80), std::string(80, '\xB0'));
  EXPECT_EQ(screen.substr(18 * 81, 80), std::string(80, '\xB0'));  // banner gone: row 19
  EXPECT_EQ(screen.substr(1 * 81 + 12, 1), "\xC9");                // logo box at row 2
}

}  // namespace
}  // namespace vx::test
