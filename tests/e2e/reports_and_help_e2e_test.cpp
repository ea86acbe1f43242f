// One run of the real vx over the sample user file: the help picture (F1)
// and the help text (F10) over the menu and gone again, the report printed
// to a file destination and compared byte for byte, then "Change Config
// File": its confirmation, the note that VX.CFG is gone, the first screen
// of the setup dialog, and Esc there ending the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vx_e2e.h"

#if !defined(VX_DATA_SOURCE_DIR) || !defined(VX_DATA_BUILD_DIR)
#error "VX_DATA_SOURCE_DIR and VX_DATA_BUILD_DIR must name the help files' folders"
#endif

namespace e2e {
namespace {

const std::string kSpec = "D:\\USERS";
constexpr bool kColour = true;  // the colour scheme, shown in colour

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReportsAndHelpE2eTest, HelpAidsThenTheReportToAFileThenErasingTheConfiguration) {
#ifndef VX_SAMPLE_USERS
  GTEST_SKIP() << "no sample user file in this build";
#else
  TempDir dir;
  const std::vector<UserRecord> users = ReadUserFile(VX_SAMPLE_USERS);
  ASSERT_GT(users.size(), 57u) << "the report needs two pages";
  dir.Write("USERS", UserFileBytes(users));
  dir.Write("VX.CFG", kSpec + "\r\n");
  const std::string image = ReadWhole(VX_DATA_BUILD_DIR "/VX172B.001");
  const std::string helpText = ReadWhole(VX_DATA_SOURCE_DIR "/VX_HELP.TXT");
  ASSERT_EQ(image.size(), 4007u);
  ASSERT_FALSE(helpText.empty());
  dir.Write("VX172B.001", image);
  dir.Write("VX_HELP.TXT", helpText);

  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"}, {{"VX_PRINTER", "file:" + dir.Host("REPORT.PRN")}}));
  const ExpectedScreen title = TitleScreen(kColour);
  ExpectedScreen menu = title;
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  // F1: the picture with the settings, until a key; then the menu as it was.
  ASSERT_TRUE(s.SendKey("F1"));
  ExpectedScreen help;
  HelpPicture(help, image, kSpec, {});
  ASSERT_TRUE(ShowsSoon(s, help));
  ASSERT_TRUE(s.Send("x"));
  ASSERT_TRUE(ShowsSoon(s, menu));
  EXPECT_FALSE(s.Cursor().visible);

  // F10: the help text, until Esc.
  ASSERT_TRUE(s.SendKey("F10"));
  // The hint in the teletype colours the program started with.
  ExpectedScreen viewer = menu;
  HelpTextViewer(viewer, helpText, 7, kColour);
  ASSERT_TRUE(ShowsSoon(s, viewer));
  ASSERT_TRUE(s.SendKey("Esc"));
  ASSERT_TRUE(ShowsSoon(s, menu));

  // Print All Users: the file destination is ready, so the confirmation
  // comes at once; the report leaves the screen as the confirmation did.
  ExpectedScreen screen = title;
  MenuBar(screen, 2, kColour);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  MenuBar(screen, 3, kColour);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = title;
  StatusLine(screen, kSpec, {}, kColour);
  ConfirmBox(screen, {}, kColour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  ExpectedScreen afterReport = title;
  StatusLine(afterReport, kSpec, {}, kColour);
  screen = afterReport;
  MenuBar(screen, 1, kColour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  EXPECT_EQ(dir.Read("REPORT.PRN"), NaturalReport(users));

  // Change Config File, the first entry of the second page.
  for (int choice = 2; choice <= 4; ++choice) {
    MenuBar(screen, choice, kColour, choice == 4);
    ASSERT_TRUE(s.SendKey("Right"));
    ASSERT_TRUE(ShowsSoon(s, screen)) << choice;
  }
  screen = afterReport;
  screen.Box(
      10, 40,
      {"You are about to ERASE the VX.CFG file! ", "You will have to CREATE a new one.      ",
       "IF this is *NOT* what you want to do....", "Press ESC - Any other Key will continue!"},
      49, 48);
  screen.Paint(10, 18, 15, 61, 79);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  EXPECT_TRUE(dir.Exists("VX.CFG")) << "nothing is erased before the answer";

  // Any key but Esc erases; a note says so for a moment.
  screen = afterReport;
  screen.Box(5, 32, {"Old Configuration file deleted!"}, 49, 48);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  EXPECT_FALSE(dir.Exists("VX.CFG"));

  // Then the setup dialog from its first screen, red in colour; Esc there
  // ends the program with no configuration stored.
  screen = ExpectedScreen();
  screen.Backdrop();
  screen.Box(18, 50,
             {"The configuration file required for this program",
              "was not found! Please make the appropraite choices", "as they are requested........",
              "(Esc Key to Quit - Any other key to Continue)"},
             49, 48);
  screen.Paint(18, 13, 23, 66, 79);
  ASSERT_TRUE(ShowsSoon(s, screen));
  ASSERT_TRUE(s.SendKey("Esc"));
  const VtermSession::ExitStatus status = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(status.finished) << s.ScreenDump();
  EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
  EXPECT_TRUE(Shows(s, ExpectedScreen()));
  EXPECT_TRUE(HandedBack(s));
  EXPECT_FALSE(dir.Exists("VX.CFG"));
  EXPECT_EQ(dir.Read("USERS"), UserFileBytes(users));
#endif
}

// The peak memory of a process, in KiB, from /proc; -1 when unknown.
long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// F10 on a help text of 50 MB of tabs with no line end: the viewer holds
// no more of the line than it can show, so the whole program stays well
// under 64 MiB (it took 583 MB when the line was held and expanded whole).
TEST(ReportsAndHelpE2eTest, AHugeHelpLineCostsLittleMemory) {
  TempDir dir;
  dir.Write("USERS", UserFileBytes({MakeUser("JOHN DOE", 20, "SPRINGFIELD, IL", "01-02-94")}));
  dir.Write("VX.CFG", kSpec + "\r\n");
  dir.Write("VX_HELP.TXT", std::string(50u << 20, '\t'));

  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir));
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));
  ASSERT_TRUE(s.SendKey("F10"));
  // The whole viewer, down to its bottom frame and the hint below it.
  ASSERT_TRUE(s.WaitForScreen([&] {
    return s.Row(4).find("[ VX_HELP.TXT ]") != std::string::npos && s.CellAt(20, 4).ch == U'╚' &&
           s.CellAt(20, 77).ch == U'╝' && s.Row(25).find("Escape to end.") != std::string::npos;
  })) << s.ScreenDump();
  EXPECT_EQ(s.Text(5, 5, 72), std::string(72, ' '));  // tabs show as blanks
  // Every key is taken before the viewer closes; the peak is read back at
  // the menu, after all of them.
  for (const char* key : {"PgDn", "Down", "Right", "Right", "Home", "Esc"})
    ASSERT_TRUE(s.SendKey(key));
  ASSERT_TRUE(ShowsSoon(s, menu));
  const long peak = PeakKib(s.Pid());
  ASSERT_GT(peak, 0);
  EXPECT_LT(peak, 64 * 1024) << peak << " KiB";

  ASSERT_TRUE(s.SendKey("Esc"));
  const VtermSession::ExitStatus end = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(end.finished) << s.ScreenDump();
  EXPECT_TRUE(HandedBack(s));
}

}  // namespace
}  // namespace e2e
