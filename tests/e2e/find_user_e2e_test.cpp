// The real vx finding users of the sample user file by name: a name that is
// there fills the detail form, one that is not brings the red warning.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vterm_session.h"
#include "vx_e2e.h"

#ifndef VX_BINARY
#error "VX_BINARY must name the vx executable"
#endif

namespace {

constexpr int kExitWaitMs = 30000;  // the farewell takes ~6 s

class FindUserE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VX_SAMPLE_USERS
    GTEST_SKIP() << "no sample user file in this build";
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    const std::filesystem::path users = std::filesystem::path(dir_) / "USERS";
    std::filesystem::copy_file(VX_SAMPLE_USERS, users);
    // VX.CFG names the copy as a DOS path on drive C (mapped to /), in
    // upper case, as the setup dialog would have written it.
    std::string spec = "C:" + users.string();
    for (char& ch : spec) {
      if (ch == '/') ch = '\\';
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    std::ofstream(std::filesystem::path(dir_) / "VX.CFG", std::ios::binary) << spec << "\r\n";
#endif
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // Enter on the menu's first entry, then waits for the empty form: the old
  // one stays on screen until the tool replaces it, so the name box must be
  // empty and the status line whole.
  static ::testing::AssertionResult FormShown(VtermSession& s) {
    if (!s.SendKey("Enter")) return ::testing::AssertionFailure() << "vx went away";
    return e2e::FindFormShown(s);
  }

  std::string dir_;
};

TEST_F(FindUserE2eTest, FindsANameAndWarnsOfOneThatIsNotThere) {
  VtermSession s;
  ASSERT_TRUE(s.Start(VX_BINARY, {"x", "OFF"}, dir_, {{"VX_SOUND", "off"}})) << s.Error();
  ASSERT_TRUE(e2e::MainMenuShown(s));

  // Record 3 of the sample file, typed in lower case.
  ASSERT_TRUE(FormShown(s));
  EXPECT_NE(s.Row(25).find("USERFILE:"), std::string::npos) << s.Row(25);
  ASSERT_TRUE(s.Send("john doe\r"));
  ASSERT_TRUE(e2e::MainMenuShown(s));
  EXPECT_EQ(s.Text(4, 21, 33), " JOHN DOE" + std::string(24, ' ')) << s.ScreenDump();
  EXPECT_EQ(s.Text(4, 64, 6), "    3 ") << s.ScreenDump();
  EXPECT_EQ(s.Text(6, 21, 24), " SPRINGFIELD, IL" + std::string(8, ' ')) << s.ScreenDump();
  EXPECT_EQ(s.Text(8, 44, 10), " 01-02-94 ") << s.ScreenDump();
  // The form bright white on blue, the values bright white on black.
  EXPECT_EQ(s.CellAt(3, 7).ch, U'╔');
  EXPECT_EQ(s.CellAt(3, 7).fg, 15);
  EXPECT_EQ(s.CellAt(3, 7).bg, 1);
  EXPECT_EQ(s.CellAt(4, 22).fg, 15);
  EXPECT_EQ(s.CellAt(4, 22).bg, 0);

  // A name that is not in the file: the warning, then the menu again.
  ASSERT_TRUE(FormShown(s));
  EXPECT_EQ(s.Text(4, 64, 6), std::string(6, ' ')) << "the new form is empty\n" << s.ScreenDump();
  ASSERT_TRUE(s.Send("nobody here\r"));
  // The whole warning box: a screen update may arrive in more than one piece.
  auto warningShown = [&s] {
    return s.Row(22).find("No User by that name found!") != std::string::npos &&
           s.Row(23).find("All records have been checked!") != std::string::npos &&
           s.CellAt(22, 30).bg == 4 && s.CellAt(4, 22).bg == 4;
  };
  ASSERT_TRUE(s.WaitForScreen(warningShown)) << s.ScreenDump();
  EXPECT_EQ(s.CellAt(22, 30).bg, 4);  // white on red
  EXPECT_EQ(s.CellAt(4, 22).bg, 4);   // the name box too
  ASSERT_TRUE(e2e::MainMenuShown(s));
  EXPECT_EQ(s.Row(22).find("No User"), std::string::npos) << "the warning closed\n"
                                                          << s.ScreenDump();
  EXPECT_EQ(s.Text(4, 21, 12), "nobody here ");  // as typed: only a match rewrites it

  ASSERT_TRUE(s.SendKey("Esc"));
  auto status = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(status.finished) << "vx did not end after Esc; screen:\n" << s.ScreenDump();
  EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
}

}  // namespace
