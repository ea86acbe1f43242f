// The real vx binary from start-up through the title sequence to the main
// menu, and out again with Esc, in an 80x25 xterm-256color terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "vterm_session.h"
#include "vx_e2e.h"

#ifndef VX_BINARY
#error "VX_BINARY must name the vx executable"
#endif

namespace {

constexpr char32_t kBackdrop = U'\u2591';  // ░, CP437 176
constexpr int kMenuWaitMs = 60000;         // the title sequence takes ~10 s
constexpr int kExitWaitMs = 30000;         // the farewell takes ~6 s

class StartupE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A configuration, so that the program goes from the title to the menu
    // (without one it runs the first-run setup). The user file it names
    // need not exist until a tool opens it.
    std::ofstream(dir_ + "/VX.CFG", std::ios::binary) << "C:\\USERS\r\n";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts vx as an operator would with the tune silenced, and waits for the
  // main menu on the bottom row.
  void StartToMenu(VtermSession& s, VtermSession::Env extra = {}) {
    extra.emplace_back("VX_SOUND", "off");
    ASSERT_TRUE(s.Start(VX_BINARY, {"x", "OFF"}, dir_, extra)) << s.Error();
    // The whole menu row: the rest of the screen came before it.
    ASSERT_TRUE(e2e::MainMenuShown(s, kMenuWaitMs));
  }

  std::string dir_;
};

// `n` backdrop characters as UTF-8.
std::string Backdrops(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\u2591";
  return out;
}

std::string CodePoint(char32_t ch) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(ch));
  return buf;
}

// Every cell of row `row` from `from` to `to` holds the backdrop in light
// grey on black.
::testing::AssertionResult BackdropRow(const VtermSession& s, int row, int from, int to) {
  for (int c = from; c <= to; ++c) {
    auto cell = s.CellAt(row, c);
    if (cell.ch != kBackdrop || cell.fg != 7 || cell.bg != 0) {
      return ::testing::AssertionFailure()
             << "row " << row << " col " << c << ": " << CodePoint(cell.ch) << " fg " << cell.fg
             << " bg " << cell.bg << "\n"
             << s.ScreenDump();
    }
  }
  return ::testing::AssertionSuccess();
}

// The 1-based column where `text` starts on `row`, or 0.
int ColumnOf(const VtermSession& s, int row, const std::string& text, int from = 1) {
  for (int c = from; c <= s.Cols(); ++c) {
    if (s.Text(row, c, static_cast<int>(text.size())) == text) return c;
  }
  return 0;
}

// Cells `from`..`to` of `row` have this foreground and background.
::testing::AssertionResult Colours(const VtermSession& s, int row, int from, int to, int fg,
                                   int bg) {
  for (int c = from; c <= to; ++c) {
    auto cell = s.CellAt(row, c);
    if (cell.fg != fg || cell.bg != bg) {
      return ::testing::AssertionFailure()
             << "row " << row << " col " << c << ": fg " << cell.fg << " bg " << cell.bg
             << ", wanted fg " << fg << " bg " << bg << "\nrow: " << s.Row(row);
    }
  }
  return ::testing::AssertionSuccess();
}

// Cells `from`..`to` of `row` carry these monochrome attributes and no
// underline.
::testing::AssertionResult Monochrome(const VtermSession& s, int row, int from, int to,
                                      bool reverse, bool bold) {
  for (int c = from; c <= to; ++c) {
    auto cell = s.CellAt(row, c);
    if (cell.reverse != reverse || cell.bold != bold || cell.underline) {
      return ::testing::AssertionFailure()
             << "row " << row << " col " << c << ": reverse " << cell.reverse << " bold "
             << cell.bold << " underline " << cell.underline << ", wanted reverse " << reverse
             << " bold " << bold << "\nrow: " << s.Row(row);
    }
  }
  return ::testing::AssertionSuccess();
}

// No cell has a colour other than the terminal's defaults.
::testing::AssertionResult NoColourAnywhere(const VtermSession& s) {
  for (int r = 1; r <= s.Rows(); ++r) {
    for (int c = 1; c <= s.Cols(); ++c) {
      auto cell = s.CellAt(r, c);
      if (!cell.fgDefault || !cell.bgDefault) {
        return ::testing::AssertionFailure()
               << "row " << r << " col " << c << " has fg " << cell.fg << " bg " << cell.bg << "\n"
               << s.ScreenDump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the screen is blank on black.
::testing::AssertionResult BlankScreen(const VtermSession& s) {
  for (int r = 1; r <= s.Rows(); ++r) {
    for (int c = 1; c <= s.Cols(); ++c) {
      auto cell = s.CellAt(r, c);
      if (cell.ch != U' ' || cell.bg != 0) {
        return ::testing::AssertionFailure() << "row " << r << " col " << c << " not blank ("
                                             << CodePoint(cell.ch) << " bg " << cell.bg << ")\n"
                                             << s.ScreenDump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(StartupE2eTest, TitleThenMenuThenEscRestoresTerminal) {
  VtermSession s;
  StartToMenu(s);
  if (HasFatalFailure()) return;

  // The backdrop where nothing covers it. Row 18 holds the logo box's
  // shadow from column 15 on: the backdrop stays, in dark grey.
  EXPECT_TRUE(BackdropRow(s, 24, 1, 80));
  EXPECT_TRUE(BackdropRow(s, 1, 1, 12));
  EXPECT_TRUE(BackdropRow(s, 18, 1, 14));
  EXPECT_EQ(s.Row(18), Backdrops(80));
  EXPECT_EQ(s.CellAt(18, 15).fg, 8);
  EXPECT_EQ(s.CellAt(18, 15).bg, 0);

  // The logo box and its block-letter logo.
  EXPECT_EQ(s.CellAt(2, 13).ch, U'╔') << s.ScreenDump();
  EXPECT_EQ(s.CellAt(2, 66).ch, U'╗') << s.ScreenDump();
  EXPECT_EQ(s.CellAt(17, 13).ch, U'╚') << s.ScreenDump();
  EXPECT_EQ(s.CellAt(17, 66).ch, U'╝') << s.ScreenDump();
  bool logo = false;
  for (int r = 3; r <= 15 && !logo; ++r) {
    for (int c = 14; c <= 65 && !logo; ++c) logo = s.CellAt(r, c).ch == U'▄';
  }
  EXPECT_TRUE(logo) << s.ScreenDump();

  // The banner box has gone again: its rows show the backdrop.
  for (int r = 19; r <= 23; ++r) EXPECT_TRUE(BackdropRow(s, r, 1, 80));

  // The main menu, first entry highlighted (red on light grey), the others
  // bright white on red.
  EXPECT_EQ(s.Text(25, 4, 18), "Find/View One User") << s.Row(25);
  EXPECT_TRUE(Colours(s, 25, 4, 21, 4, 7));
  int other = ColumnOf(s, 25, "Display All Users", 22);
  ASSERT_GT(other, 0) << s.Row(25);
  EXPECT_TRUE(Colours(s, 25, other, other + 16, 15, 4));

  // With the tune off, nothing sounded.
  EXPECT_EQ(s.Bells(), 0);

  ASSERT_TRUE(s.SendKey("Esc"));
  auto status = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(status.finished) << "vx did not end after Esc; screen:\n" << s.ScreenDump();
  EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();

  // The terminal is handed back clean and usable.
  EXPECT_TRUE(BlankScreen(s));
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.Cursor().visible);
  auto modes = s.SlaveModes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(modes->c_lflag & ICANON);
  EXPECT_TRUE(modes->c_lflag & ECHO);
}

TEST_F(StartupE2eTest, NoColorShowsMenuInMonochromeAttributes) {
  VtermSession s;
  StartToMenu(s, {{"NO_COLOR", "1"}});
  if (HasFatalFailure()) return;

  // No colour reaches the terminal at all.
  EXPECT_TRUE(NoColourAnywhere(s));
  // Entry 1 is black on light grey (112), shown as reverse video; the others
  // are bright white on black (15), shown bold.
  EXPECT_EQ(s.Text(25, 4, 18), "Find/View One User") << s.Row(25);
  EXPECT_TRUE(Monochrome(s, 25, 4, 21, /*reverse=*/true, /*bold=*/false));
  int other = ColumnOf(s, 25, "Display All Users", 22);
  ASSERT_GT(other, 0) << s.Row(25);
  EXPECT_TRUE(Monochrome(s, 25, other, other + 16, /*reverse=*/false, /*bold=*/true));

  ASSERT_TRUE(s.SendKey("Esc"));
  auto status = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(status.finished) << "vx did not end after Esc; screen:\n" << s.ScreenDump();
  EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
}

}  // namespace
