// The real vx tells whoever started it what happened, and checks what it
// is given before it takes the terminal:
// - after a file error (a user file cut short or missing, the help
//   picture missing) FatalExit ends it with status 2, the terminal handed
//   back and one line on standard error saying what failed;
// - a malformed VX_DRIVES (a drive's folder missing included), VX_PRINTER
//   or VX_SOUND ends it at once with status 2 and "vx: NAME: reason" on
//   standard error, before anything is written to the terminal or a mode
//   of it changed;
// - a terminal type without cursor addressing (TERM=dumb) is refused as an
//   unknown one is, with nothing drawn;
// - VX.CFG is read for reading only: one of mode 0444 that another user
//   owns is read by a user who may not write it;
// - only VX.CFG's first line is read: a VX.CFG of 100 MB costs no memory
//   to speak of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vx_e2e.h"

namespace e2e {
namespace {

// The program's output ends with this line, after everything it drew and
// the terminal's restoring (the terminal's ONLCR makes its LF CR LF).
::testing::AssertionResult EndsWithLine(const VtermSession& s, const std::string& line) {
  const std::string& raw = s.RawOutput();
  const std::string wanted = line + "\r\n";
  if (raw.size() >= wanted.size() &&
      raw.compare(raw.size() - wanted.size(), wanted.size(), wanted) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the output does not end with \"" << line << "\"; its end:\n"
         << raw.substr(raw.size() > 300 ? raw.size() - 300 : 0);
}

// Quits from the main menu and waits for the farewell's end.
VtermSession::ExitStatus Quit(VtermSession& s) {
  s.SendKey("Esc");
  return s.WaitExit(kExitWaitMs);
}

TEST(ExitStatusE2eTest, AUserFileCutShortEndsWithTwoAndTheTerminalHandedBack) {
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  const std::vector<UserRecord> users = {MakeUser("ANN ASH", 10, "A, AA", "01-02-94 10:00"),
                                         MakeUser("BOB BAY", 10, "B, BB", "01-02-94 10:00")};
  // 65 bytes of a third record: counted as a record that cannot be read.
  dir.Write("USERS", UserFileBytes(users) + std::string(65, 'x'));
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir));
  ASSERT_TRUE(MainMenuShown(s));

  // Find a name no record holds: every record is read, the third fails.
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(FindFormShown(s));
  ASSERT_TRUE(s.Send("NOBODY\r"));
  ASSERT_TRUE(FatalBoxShown(s));
  EXPECT_NE(s.ScreenDump().find("Input past end"), std::string::npos) << s.ScreenDump();
  ASSERT_TRUE(s.Send("q"));
  const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(end.finished) << s.ScreenDump();
  EXPECT_TRUE(end.exited && end.code == 2) << end.ToString();
  EXPECT_TRUE(HandedBack(s));
  EXPECT_TRUE(EndsWithLine(s, "vx: D:\\USERS (" +
                                  std::filesystem::canonical(dir.Host("USERS")).string() +
                                  "): Input past end"));
}

// After a file error has stopped the program, the one line on standard
// error, written once the terminal is given back, names the file that
// failed, where it was looked for and why; the screens are as ever.
TEST(ExitStatusE2eTest, AFatalFileErrorIsToldOnStandardErrorOnceTheTerminalIsBack) {
  struct Case {
    const char* what;
    bool findUser;     // the user file is opened by Find; else F1's picture
    std::string line;  // $ for the run's folder
  };
  const Case cases[] = {
      {"the user file missing", true, "vx: D:\\USERS ($/USERS): File not found"},
      // No picture in the start directory nor in the data folder.
      {"the help picture missing", false, "vx: $/VX172B.001: File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("VX.CFG", "D:\\USERS\r\n");
    if (!c.findUser)
      dir.Write("USERS", UserFileBytes({MakeUser("ANN ASH", 10, "A, AA", "01-02-94 10:00")}));
    VtermSession s;
    ASSERT_TRUE(StartVx(s, dir));
    ASSERT_TRUE(MainMenuShown(s));
    if (c.findUser) {
      ASSERT_TRUE(s.SendKey("Enter"));
      ASSERT_TRUE(FindFormShown(s));
      ASSERT_TRUE(s.Send("NOBODY\r"));
    } else {
      ASSERT_TRUE(s.SendKey("F1"));
    }
    ASSERT_TRUE(FatalBoxShown(s));
    EXPECT_NE(s.ScreenDump().find("File not found"), std::string::npos) << s.ScreenDump();
    const std::string bottomRow = s.Row(25);
    ASSERT_TRUE(s.Send("q"));
    const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
    ASSERT_TRUE(end.finished) << s.ScreenDump();
    EXPECT_TRUE(end.exited && end.code == 2) << end.ToString();
    EXPECT_TRUE(HandedBack(s));
    std::string line = c.line;
    const std::string folder =
        c.findUser ? std::filesystem::canonical(dir.Path()).string() : dir.Path();
    for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$'))
      line.replace(at, 1, folder);
    EXPECT_TRUE(EndsWithLine(s, line));
    // The line is under the program's screen, which scrolled up to make
    // room and is otherwise as the program left it: its bottom row now
    // row 23, the line on 24, the shell's next line on 25 (the output was
    // read to its end above).
    EXPECT_EQ(s.Row(24).substr(0, line.size()), line) << s.ScreenDump();
    EXPECT_EQ(s.Row(23), bottomRow) << s.ScreenDump();
  }
}

struct SettingCase {
  const char* name;
  const char* value;
  const char* message;  // all the program writes
};

TEST(ExitStatusE2eTest, AMalformedSettingEndsWithTwoBeforeTheTerminalIsTouched) {
  const SettingCase cases[] = {
      {"VX_DRIVES", "C=relative;bogus",
       "vx: VX_DRIVES: \"C=relative\": the directory is not absolute"},
      {"VX_DRIVES", "C=/;bogus", "vx: VX_DRIVES: \"bogus\": not LETTER=DIRECTORY"},
      // A folder that is not there (none can be made in /proc) or is no
      // folder: a typing error is told before the set-up dialog could take
      // the drive for one that was never defined.
      {"VX_DRIVES", "C=/;D=/proc/no-such-bbs",
       "vx: VX_DRIVES: \"D=/proc/no-such-bbs\": No such file or directory"},
      {"VX_DRIVES", "C=/;D=/dev/null", "vx: VX_DRIVES: \"D=/dev/null\": Not a directory"},
      {"VX_PRINTER", "lp0",
       "vx: VX_PRINTER: \"lp0\" names no printer (cups, cups:QUEUE, /dev/..., file:PATH)"},
      {"VX_SOUND", "loud\x1b[2J", "vx: VX_SOUND: \"loud\\x1b[2J\" is none of auto, bell, off"},
  };
  for (const SettingCase& c : cases) {
    TempDir dir;
    dir.Write("VX.CFG", "D:\\USERS\r\n");
    VtermSession s;
    ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"}, {{c.name, c.value}}));
    const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
    ASSERT_TRUE(end.finished) << c.name << "\n" << s.ScreenDump();
    EXPECT_TRUE(end.exited && end.code == 2) << c.name << ": " << end.ToString();
    // The message alone (the terminal's ONLCR makes its LF CR LF): no
    // sequence, no mode changed, nothing drawn.
    EXPECT_EQ(s.RawOutput(), std::string(c.message) + "\r\n") << c.value;
    EXPECT_TRUE(HandedBack(s)) << c.value;
  }
  // An empty setting keeps its default: the program runs.
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"}, {{"VX_PRINTER", ""}, {"VX_SOUND", ""}}));
  ASSERT_TRUE(MainMenuShown(s));
  const VtermSession::ExitStatus end = Quit(s);
  EXPECT_TRUE(end.exited && end.code == 0) << end.ToString();
}

TEST(ExitStatusE2eTest, ATerminalThatCannotMoveTheCursorIsRefused) {
  for (const char* term : {"dumb", "no-such-terminal-type"}) {
    TempDir dir;
    dir.Write("VX.CFG", "D:\\USERS\r\n");
    VtermSession s;
    ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"}, {{"TERM", term}}));
    const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
    ASSERT_TRUE(end.finished) << term << "\n" << s.ScreenDump();
    EXPECT_TRUE(end.exited && end.code == 1) << term << ": " << end.ToString();
    EXPECT_EQ(s.RawOutput(),
              "vx: TERM: this terminal type is unknown or cannot move the cursor\r\n")
        << term;
    EXPECT_TRUE(HandedBack(s)) << term;
  }
}

// As root no permission bit denies, so the run changes to the user nobody
// (setpriv, of util-linux); the read-only opening itself is checked by the
// unit tests whoever runs them.
TEST(ExitStatusE2eTest, AReadOnlyConfigurationOfAnotherUserIsRead) {
  if (geteuid() != 0) GTEST_SKIP() << "changing to another user needs root";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv";
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  dir.Write("USERS", UserFileBytes({MakeUser("ANN ASH", 10, "A, AA", "01-02-94 10:00")}));
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.Host("VX.CFG").c_str(), 0444), 0);  // root's, read-only
  ASSERT_EQ(chmod(dir.Host("USERS").c_str(), 0444), 0);
  VtermSession s;
  ASSERT_TRUE(
      s.Start("/usr/bin/setpriv",
              {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VX_BINARY, "x", "OFF"},
              dir.Path(), VxEnvironment(dir)))
      << s.Error();
  ASSERT_TRUE(MainMenuShown(s));
  // The find form's status line names the user file VX.CFG holds.
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(FindFormShown(s));
  EXPECT_NE(s.Row(25).find("USERFILE: D:\\USERS"), std::string::npos) << s.Row(25);
  // And the file it names is found and shown.
  ASSERT_TRUE(s.Send("ANN ASH\r"));
  ASSERT_TRUE(
      s.WaitUntil([&] { return s.ScreenDump().find("A, AA") != std::string::npos; }, kStepWaitMs))
      << s.ScreenDump();
}

// The most memory a run to the menu and back holds with this VX.CFG.
long PeakWithConfiguration(const std::string& config, std::int64_t padTo) {
  TempDir dir;
  dir.Write("VX.CFG", config);
  if (padTo > 0 && truncate(dir.Host("VX.CFG").c_str(), padTo) != 0) return -1;
  VtermSession s;
  if (!StartVx(s, dir)) return -1;
  if (!MainMenuShown(s)) return -1;
  const VtermSession::ExitStatus end = Quit(s);
  return end.finished && end.exited && end.code == 0 ? end.maxResidentKiB : -1;
}

TEST(ExitStatusE2eTest, AHundredMegabyteConfigurationCostsNoMemory) {
  const long small = PeakWithConfiguration("D:\\USERS\r\n", 0);
  const long huge = PeakWithConfiguration("D:\\USERS\r\n", std::int64_t{100} << 20);
  ASSERT_GT(small, 0);
  ASSERT_GT(huge, 0);
  EXPECT_LT(huge - small, 16 * 1024) << "KiB more than with a one-line VX.CFG";
}

}  // namespace
}  // namespace e2e
