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

  // The menu's entries in order, three to a page at columns 1, 26 and 52.
  static constexpr const char* kEntries[6] = {"Find/View One User",     "Display All Users",
                                              "Print All Users to LPT", "Change Config File",
                                              "Create Delimited File",  "QUIT"};

  // Waits for the main menu's first page on row 25, all three entries.
  static ::testing::AssertionResult MenuShown(VtermSession& s) {
    if (!s.WaitForScreen([&] {
          for (int i = 0; i < 3; ++i)
            if (s.Row(25).find(kEntries[i]) == std::string::npos) return false;
          return true;
        }))
      return ::testing::AssertionFailure() << "no main menu; screen:\n" << s.ScreenDump();
    return ::testing::AssertionSuccess();
  }

  // Moves the highlight `steps` entries right from the first, waits until
  // the entry shows highlighted (light grey behind it) and chooses it.
  static ::testing::AssertionResult Choose(VtermSession& s, int steps) {
    for (int i = 0; i < steps; ++i)
      if (!s.SendKey("Right")) return ::testing::AssertionFailure() << "vx went away";
    const std::string entry = kEntries[steps];
    const int columns[3] = {1, 26, 52};
    const int column = columns[steps % 3] + 3;  // the entry's first letter
    if (!s.WaitForScreen([&] {
          return s.Row(25).find(entry) != std::string::npos && s.CellAt(25, column).bg == 7;
        }))
      return ::testing::AssertionFailure() << entry << " not highlighted:\n" << s.ScreenDump();
    s.SendKey("Enter");
    return ::testing::AssertionSuccess();
  }

  // Waits for the output options' confirmation, its last line shown and the
  // status line under it whole (so that the menu seen next is the one the
  // tool brings back), checks what it announces, and goes on with Enter.
  static ::testing::AssertionResult Confirm(VtermSession& s, const std::string& announced) {
    if (!s.WaitForScreen([&] {
          return s.ScreenHas("Press ESC - Any other Key will continue!") &&
                 s.Text(25, 2, 9) == "USERFILE:" && s.Text(25, 73, 3) == "F5:";
        }))
      return ::testing::AssertionFailure() << "no confirmation; screen:\n" << s.ScreenDump();
    if (!s.ScreenHas(announced))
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
  ASSERT_TRUE(MenuShown(s));

  // Create Delimited File, the fifth entry.
  ASSERT_TRUE(Choose(s, 4));
  ASSERT_TRUE(Confirm(s, "NATURAL order"));
  ASSERT_TRUE(MenuShown(s));
  const std::string exported = dir.Read("VX_DEL.TXT");
  EXPECT_GT(exported.size(), 10000u);
  EXPECT_EQ(Vxutil({"export"}), exported);

  // Print All Users to LPT, the third entry, in natural order.
  ASSERT_TRUE(Choose(s, 2));
  ASSERT_TRUE(Confirm(s, "FIRST LAST Name order"));
  ASSERT_TRUE(MenuShown(s));
  const std::string natural = dir.Read("printed.prn");
  EXPECT_GT(natural.size(), 10000u);
  EXPECT_EQ(Vxutil({"report"}), natural);

  // Each option key's first press after the export leaves its option off;
  // the second turns it on (F4 before F5, which needs sorting on). Each
  // press is seen in its indicator on row 1 before the next key goes, so
  // that no two presses of one key meet; the first F5 rewrites the arrow
  // the first F4 wrote, and is seen through the F3 after it.
  struct Press {
    const char* key;
    int column;      // its indicator on row 1
    char32_t shown;  // what the indicator shows after it; 0: as before
  };
  const Press presses[] = {{"F4", 16, U'N'}, {"F4", 16, U'S'}, {"F5", 17, 0},
                           {"F3", 4, U'→'},  {"F5", 17, U'↑'}, {"F3", 4, U'←'}};
  for (const Press& press : presses) {
    ASSERT_TRUE(s.SendKey(press.key));
    if (press.shown == 0) continue;
    ASSERT_TRUE(s.WaitForScreen([&] { return s.CellAt(1, press.column).ch == press.shown; }))
        << press.key << "\n"
        << s.ScreenDump();
  }
  ASSERT_TRUE(Choose(s, 2));
  ASSERT_TRUE(Confirm(s, "'Z' to 'A' order"));
  ASSERT_TRUE(MenuShown(s));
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
