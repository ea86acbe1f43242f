// The real vx started where there is no VX.CFG: the first-run setup dialog
// is walked through to the main menu, VX.CFG is written, and the next start
// goes straight to the menu.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vterm_session.h"
#include "vx_e2e.h"

#ifndef VX_BINARY
#error "VX_BINARY must name the vx executable"
#endif

namespace {

constexpr int kTitleWaitMs = 60000;  // the title sequence takes ~10 s
constexpr int kExitWaitMs = 30000;   // the farewell takes ~6 s

std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string Upper(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

class SetupDialogE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir((std::filesystem::temp_directory_path() / "vx-e2e-").string());
    ASSERT_FALSE(dir_.empty());
    // The user file in lower case on disk, under a short path on drive C.
    users_ = MakeTempDir("/tmp/vxu-");
    ASSERT_FALSE(users_.empty());
    std::filesystem::create_directories(users_ + "/bbs");
    std::ofstream(users_ + "/bbs/users", std::ios::binary) << std::string(128, '\0');
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    if (!users_.empty()) std::filesystem::remove_all(users_, ec);
  }

  bool Start(VtermSession& s) {
    return s.Start(VX_BINARY, {"x", "OFF"}, dir_, {{"VX_SOUND", "off"}});
  }
  // Waits for `text` on `row`: each step's prompt, what the step reads after
  // it lying above it (the screen arrives from the top down).
  static ::testing::AssertionResult Shows(VtermSession& s, int row, const std::string& text) {
    if (!s.WaitForText(row, text, VtermSession::kScreenWaitMs))
      return ::testing::AssertionFailure() << "no \"" << text << "\" on row " << row << ":\n"
                                           << s.ScreenDump();
    return ::testing::AssertionSuccess();
  }
  // Waits for the drive list under its prompt, the current drive under the bar.
  static ::testing::AssertionResult DrivesShown(VtermSession& s) {
    if (!s.WaitForScreen([&] {
          return s.Row(2).find("Please select the") != std::string::npos &&
                 s.CellAt(10, 40).ch == U':';
        }))
      return ::testing::AssertionFailure() << "no drive list:\n" << s.ScreenDump();
    return ::testing::AssertionSuccess();
  }
  // Closes the help picture with "x". The picture throws away a key typed
  // while it opens, which no screen shows: the key goes once the program
  // waits, which after the picture is drawn is its wait for the next key.
  static ::testing::AssertionResult CloseHelpPicture(VtermSession& s) {
    if (!s.WaitUntilWaiting()) return ::testing::AssertionFailure() << "vx never waits";
    if (!s.Send("x")) return ::testing::AssertionFailure() << "vx went away";
    return e2e::MainMenuShown(s);
  }
  static void Quit(VtermSession& s) {
    ASSERT_TRUE(s.SendKey("Esc"));
    auto status = s.WaitExit(kExitWaitMs);
    ASSERT_TRUE(status.finished) << s.ScreenDump();
    EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
  }
  std::string ConfigBytes() const {
    std::ifstream in(dir_ + "/VX.CFG", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_, users_;
};

TEST_F(SetupDialogE2eTest, WalksTheDialogToTheMenuAndTheNextStartGoesStraightThere) {
  // "/tmp/vxu-AbC123" typed as TMP\VXU-ABC123\BBS; the program adds the
  // leading backslash.
  const std::string path = Upper(users_.substr(1) + "/bbs");
  std::string typed = path;
  for (char& ch : typed)
    if (ch == '/') ch = '\\';
  const std::string userFile = "C:\\" + typed + "\\USERS";

  {
    VtermSession s;
    ASSERT_TRUE(Start(s)) << s.Error();
    ASSERT_TRUE(Shows(s, 19, "The configuration file required for this program"));
    ASSERT_TRUE(s.Send("x"));
    ASSERT_TRUE(DrivesShown(s));
    EXPECT_EQ(s.Text(10, 39, 2), "C:") << s.ScreenDump();  // the current drive first
    EXPECT_EQ(s.CellAt(10, 39).bg, 1) << s.ScreenDump();   // under the bar
    ASSERT_TRUE(s.SendKey("Enter"));
    ASSERT_TRUE(Shows(s, 6, "Please enter the PATH to the USER file."));
    ASSERT_TRUE(s.Send(typed + "\r"));
    ASSERT_TRUE(Shows(s, 11, "Please enter the NAME of your USER file."));
    ASSERT_TRUE(s.Send("USERS\r"));
    ASSERT_TRUE(Shows(s, 14, userFile));
    EXPECT_NE(s.Row(5).find("From now on, this is WHERE I am going to"), std::string::npos)
        << s.ScreenDump();
    ASSERT_TRUE(s.SendKey("Enter"));
    ASSERT_TRUE(e2e::MainMenuShown(s));
    EXPECT_EQ(ConfigBytes(), userFile + "\r\n");
    Quit(s);
  }
  if (HasFatalFailure()) return;

  VtermSession s;
  ASSERT_TRUE(Start(s)) << s.Error();
  bool dialog = false;
  const bool menu = s.WaitUntil(
      [&] {
        dialog = dialog || s.Row(19).find("The configuration file") != std::string::npos;
        return s.Row(25).find("Find/View One User") != std::string::npos;
      },
      kTitleWaitMs);
  ASSERT_TRUE(menu) << s.ScreenDump();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(ConfigBytes(), userFile + "\r\n");
  s.Kill(SIGTERM);  // the farewell was seen above; spare its seconds
  EXPECT_TRUE(s.WaitExit(kExitWaitMs).finished);
}

TEST_F(SetupDialogE2eTest, APathTypedWithATrailingBackslashJoinsTheNameWithOneSeparator) {
  // "/tmp/vxu-AbC123/bbs/data" typed in lower case as tmp\vxu-abc123\bbs\data\ .
  std::filesystem::create_directories(users_ + "/bbs/data");
  std::ofstream(users_ + "/bbs/data/users", std::ios::binary) << std::string(128, '\0');
  std::filesystem::copy_file(VX_DATA_BUILD_DIR "/VX172B.001", dir_ + "/VX172B.001");
  std::string typed = users_.substr(1) + "/bbs/data/";
  for (char& ch : typed) {
    if (ch == '/') ch = '\\';
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  const std::string userFile = "C:\\" + Upper(typed.substr(0, typed.size() - 1)) + "\\USERS";

  VtermSession s;
  ASSERT_TRUE(Start(s)) << s.Error();
  ASSERT_TRUE(Shows(s, 19, "The configuration file required for this program"));
  ASSERT_TRUE(s.Send("x"));
  ASSERT_TRUE(DrivesShown(s));
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(Shows(s, 6, "Please enter the PATH to the USER file."));
  ASSERT_TRUE(s.Send(typed + "\r"));
  ASSERT_TRUE(Shows(s, 11, "Please enter the NAME of your USER file."));
  ASSERT_TRUE(s.Send("\r"));  // USERS
  // The name was found: the approval, not the refusal, shows the one user file.
  ASSERT_TRUE(Shows(s, 14, " " + userFile + " "));
  EXPECT_EQ(s.Row(16).find("No USER file by that name"), std::string::npos) << s.ScreenDump();
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(e2e::MainMenuShown(s));
  EXPECT_EQ(ConfigBytes(), userFile + "\r\n");

  // The help picture shows it on row 23 as it was saved.
  ASSERT_TRUE(s.SendKey("F1"));
  ASSERT_TRUE(Shows(s, 25, "Press any key to go back to where you were"));
  EXPECT_EQ(s.Text(23, 11, static_cast<int>(userFile.size()) + 2), " " + userFile + " ")
      << s.ScreenDump();
  ASSERT_TRUE(CloseHelpPicture(s));
  Quit(s);
}

}  // namespace
