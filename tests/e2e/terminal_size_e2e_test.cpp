// The real vx in terminals of other sizes: too small (70x20, NO_COLOR set),
// where one centred line asks for 80x25 while the program goes on, then
// resized to 80x25 and back and then to 100x40, the screen drawn in a
// monochrome adapter's attributes; and larger (100x40) with "/B OFF", where the 80x25
// screen sits at the top left in the monochrome scheme and the rest stays
// blank; and sizes of 32768 rows or columns, which cost the program no
// more memory than a usual terminal and leave it usable.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "vx_e2e.h"

namespace e2e {
namespace {

const std::string kNotice = "vx needs a terminal of at least 80 columns and 25 rows";

// Every cell of the terminal blank in light grey on black, but the notice
// centred on the middle row.
::testing::AssertionResult ShowsOnlyTheNotice(const VtermSession& s) {
  const int row = s.Rows() / 2 + 1;
  const int col = (s.Cols() - static_cast<int>(kNotice.size())) / 2 + 1;
  for (int r = 1; r <= s.Rows(); ++r)
    for (int c = 1; c <= s.Cols(); ++c) {
      const VtermSession::Cell cell = s.CellAt(r, c);
      const int i = c - col;
      const char32_t want = r == row && i >= 0 && i < static_cast<int>(kNotice.size())
                                ? static_cast<char32_t>(kNotice[static_cast<std::size_t>(i)])
                                : U' ';
      if (cell.ch != want || cell.fg != 7 || cell.bg != 0 || cell.bold || cell.reverse ||
          cell.underline || cell.blink)
        return ::testing::AssertionFailure() << "row " << r << " col " << c << "\n"
                                             << s.ScreenDump();
    }
  return ::testing::AssertionSuccess();
}

TEST(TerminalSizeE2eTest, TooSmallShowsTheNoticeUntilResizedWhileTheTitleGoesOn) {
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  VtermSession s(20, 70);
  ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"}, {{"NO_COLOR", "1"}}));
  const Display mono = Display::Monochrome;
  ASSERT_TRUE(s.WaitForScreen([&] { return ShowsOnlyTheNotice(s) && !s.Cursor().visible; }))
      << "the notice alone, the cursor hidden:\n"
      << s.ScreenDump();

  // Made large enough during the title: the program has gone on and
  // shows the whole screen from then on, up to the menu.
  s.Resize(25, 80);
  ExpectedScreen menu = TitleScreen(false);
  MenuBar(menu, 1, false);
  ASSERT_TRUE(ShowsSoon(s, menu, mono, kMenuWaitMs));

  // Smaller again at the menu, then back: the notice, then the same screen
  // drawn afresh, and the menu still answers.
  s.Resize(20, 70);
  ASSERT_TRUE(s.WaitUntil([&] { return ShowsOnlyTheNotice(s); }, kStepWaitMs)) << s.ScreenDump();
  s.Resize(25, 80);
  ASSERT_TRUE(ShowsSoon(s, menu, mono));
  MenuBar(menu, 2, false);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, menu, mono));
  // Larger than needed: the same screen at the top left, the rest blank.
  s.Resize(40, 100);
  ASSERT_TRUE(ShowsSoon(s, menu, mono));
}

TEST(TerminalSizeE2eTest, LargerTerminalInMonochromeWithTheTuneOff) {
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  VtermSession s(40, 100);
  // "/b" in either case anywhere forces monochrome; OFF as the second word
  // silences the tune.
  ASSERT_TRUE(StartVx(s, dir, {"/b", "off"}));
  // The monochrome scheme on a colour terminal: its attributes shown in
  // their colours, as a colour adapter shows them.
  const bool colourMode = false;
  const ExpectedScreen title = TitleScreen(colourMode);
  ExpectedScreen screen = title;
  MenuBar(screen, 1, colourMode);
  ASSERT_TRUE(ShowsSoon(s, screen, Display::Colour, kMenuWaitMs));

  // The confirmation in the scheme's colours, not repainted green.
  MenuBar(screen, 2, colourMode);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = title;
  StatusLine(screen, "D:\\USERS", {}, colourMode);
  ConfirmBox(screen, {}, colourMode);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  // Esc cancels: the menu comes back over the status line.
  screen = title;
  StatusLine(screen, "D:\\USERS", {}, colourMode);
  MenuBar(screen, 1, colourMode);
  ASSERT_TRUE(s.SendKey("Esc"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  EXPECT_EQ(s.Bells(), 0);
}

// The most memory the process `pid` has held resident so far, in KiB;
// -1 when it cannot be read.
long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
  return -1;
}

// A terminal that reports 32768 rows or columns (or nearly that many of
// both): the program goes on answering keys at each size, holds less
// than 100 MB the whole time, and is itself again at 80x25. Each key is
// sent after the resize, so its screen shows only once the resize was
// taken up.
TEST(TerminalSizeE2eTest, HugeSizesCostNoMemoryAndTheMenuGoesOn) {
  constexpr long kMostKiB = 100 * 1024;
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir));
  const ExpectedScreen title = TitleScreen(true);
  ExpectedScreen menu = title;
  MenuBar(menu, 1, true);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  struct Step {
    int rows;
    int columns;
    const char* key;
    int choice;  // the entry highlighted after the key
  };
  for (const Step& step : {Step{32768, 80, "Right", 2}, Step{80, 32768, "Right", 3},
                           Step{32767, 32767, "Left", 2}, Step{65535, 65535, "Left", 1}}) {
    s.ResizeChildOnly(step.rows, step.columns);
    menu = title;
    MenuBar(menu, step.choice, true);
    ASSERT_TRUE(s.SendKey(step.key));
    ASSERT_TRUE(ShowsSoon(s, menu)) << step.rows << "x" << step.columns;
    const long peak = PeakResidentKiB(s.Pid());
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, kMostKiB) << step.rows << "x" << step.columns;
  }

  // Back at 80x25: the whole screen drawn afresh, and the keys still work.
  s.Resize(25, 80);
  ASSERT_TRUE(ShowsSoon(s, menu));
  MenuBar(menu, 2, true);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, menu));
  ASSERT_TRUE(s.SendKey("Esc"));
  const VtermSession::ExitStatus status = s.WaitExit(kExitWaitMs);
  EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
  EXPECT_LT(status.maxResidentKiB, kMostKiB);
  EXPECT_TRUE(HandedBack(s));
}

}  // namespace
}  // namespace e2e
