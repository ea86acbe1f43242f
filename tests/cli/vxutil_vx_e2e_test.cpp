// The real vx and vxutil on the same user file: vx in a pseudo-terminal
// writes VX_DEL.TXT with Create Delimited File and prints the report, in
// natural order and then sorted Z to A with LAST FIRST names (F3, F4 and F5
// pressed at the menu), to a file printer; vxutil must give the same bytes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crafted_users.h"
#include "vterm_session.h"
#include "vxutil_run.h"

#ifndef VX_BINARY
#error "VX_BINARY must name the vx executable"
#endif

namespace vx::test {
namespace {

constexpr int kMenuWaitMs = 60000;  // the title sequence takes ~10 s
constexpr int kToolWaitMs = 20000;
constexpr int kExitWaitMs = 30000;  // the farewell takes ~6 s

class VxutilMatchesRealVx : public ::testing::Test {
 protected:
  void SetUp() override {
    // Enough users for three report pages, every odd name among them.
    dir.Write("USERS", crafted::File(crafted::Varied(150)));
    dir.Write("VX.CFG", "D:\\USERS\r\n");
  }

  std::string Vxutil(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.begin() + 1, {"--users", dir.Path("USERS")});
    const RunResult run = RunVxutil(all);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }

  // Waits for the main menu's first page on row 25.
  static ::testing::AssertionResult MenuShown(VtermSession& s, int maxMs) {
    if (!s.WaitForText(25, "Find/View One User", maxMs))
      return ::testing::AssertionFailure() << "no main menu; screen:\n" << s.ScreenDump();
    s.WaitQuiet(300, 5000);
    return ::testing::AssertionSuccess();
  }

  // Moves the highlight `steps` entries right from the first and chooses.
  static bool Choose(VtermSession& s, int steps) {
    for (int i = 0; i < steps; ++i) {
      if (!s.SendKey("Right")) return false;
      s.WaitQuiet(100, 2000);
    }
    return s.SendKey("Enter");
  }

  // Waits for the output options' confirmation, checks what it announces,
  // and goes on with Enter.
  static ::testing::AssertionResult Confirm(VtermSession& s, const std::string& announced) {
    const auto shows = [&s](const std::string& text) {
      for (int row = 1; row <= 25; ++row)
        if (s.Row(row).find(text) != std::string::npos) return true;
      return false;
    };
    if (!s.WaitUntil([&] { return shows("Press ESC"); }, kToolWaitMs))
      return ::testing::AssertionFailure() << "no confirmation; screen:\n" << s.ScreenDump();
    s.WaitQuiet(200, 3000);
    if (!shows(announced))
      return ::testing::AssertionFailure() << "not announced: " << announced << "\n"
                                           << s.ScreenDump();
    s.SendKey("Enter");
    return ::testing::AssertionSuccess();
  }

  TempDir dir;
};

TEST_F(VxutilMatchesRealVx, ExportAndBothReportsAreTheSameBytes) {
  const std::string printed = dir.Path("printed.prn");
  VtermSession s;
  ASSERT_TRUE(s.Start(
      VX_BINARY, {"x", "OFF"}, dir.Root(),
      {{"VX_SOUND", "off"}, {"VX_DRIVES", "D=" + dir.Root()}, {"VX_PRINTER", "file:" + printed}}))
      << s.Error();
  ASSERT_TRUE(MenuShown(s, kMenuWaitMs));

  // Create Delimited File, the fifth entry.
  ASSERT_TRUE(Choose(s, 4));
  ASSERT_TRUE(Confirm(s, "NATURAL order"));
  ASSERT_TRUE(MenuShown(s, kToolWaitMs));
  const std::string exported = dir.Read("VX_DEL.TXT");
  EXPECT_GT(exported.size(), 10000u);
  EXPECT_EQ(Vxutil({"export"}), exported);

  // Print All Users to LPT, the third entry, in natural order.
  ASSERT_TRUE(Choose(s, 2));
  ASSERT_TRUE(Confirm(s, "FIRST LAST Name order"));
  ASSERT_TRUE(MenuShown(s, kToolWaitMs));
  const std::string natural = dir.Read("printed.prn");
  EXPECT_GT(natural.size(), 10000u);
  EXPECT_EQ(Vxutil({"report"}), natural);

  // Each option key's first press after the export leaves its option off;
  // the second turns it on (F4 before F5, which needs sorting on).
  for (const char* key : {"F4", "F4", "F5", "F5", "F3", "F3"}) {
    ASSERT_TRUE(s.SendKey(key));
    s.WaitQuiet(200, 3000);
  }
  ASSERT_TRUE(Choose(s, 2));
  ASSERT_TRUE(Confirm(s, "'Z' to 'A' order"));
  ASSERT_TRUE(MenuShown(s, kToolWaitMs));
  const std::string sorted = dir.Read("printed.prn");
  EXPECT_NE(sorted, natural);
  EXPECT_EQ(Vxutil({"report", "--sort", "--desc", "--last-first"}), sorted);
  // The same through VX.CFG and the drive map, as vx found the file.
  const RunResult byConfig = RunVxutil({"report", "--sort", "--desc", "--last-first"},
                                       {dir.Root(), {{"VX_DRIVES", "D=" + dir.Root()}}, ""});
  EXPECT_EQ(byConfig.status, 0) << byConfig.err;
  EXPECT_EQ(byConfig.out, sorted);

  ASSERT_TRUE(s.SendKey("Esc"));
  const auto status = s.WaitExit(kExitWaitMs);
  EXPECT_TRUE(status.finished && status.exited && status.code == 0) << status.ToString();
}

}  // namespace
}  // namespace vx::test
