// The real vx gives the terminal back however it ends, and never lets a
// byte of its data files act on the terminal:
// - killed by any signal whose default action ends it (SIGTERM, SIGHUP,
//   SIGINT, SIGQUIT, SIGUSR1, SIGPIPE, SIGXFSZ, a crash such as SIGSEGV
//   sent with kill, ...) while the help text has the cursor hidden and the
//   cursor keys in application mode: modes, cursor and attributes
//   restored, the screen left as it was, the process ended by the signal;
//   SIGPIPE too after the printer's library has been used, or sent by kill
//   while a report waits on a full FIFO, and any of them from the first
//   byte of output on;
// - an export past the file size limit (ulimit -f): the write fails and
//   the export stops with "Disk is full", not killed by SIGXFSZ;
// - FatalExit after a VX.CFG naming a missing user file: its box, a key,
//   the screen left as it was before the box, the terminal restored;
// - user names and cities full of control bytes, such a VX.CFG, and a help
//   picture and a help text of every code show as PC glyphs, and the output
//   holds no control byte of theirs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "vx_e2e.h"

#ifndef VX_DATA_SOURCE_DIR
#error "VX_DATA_SOURCE_DIR must name the help text's folder"
#endif

namespace e2e {
namespace {

constexpr bool kColour = true;  // the colour scheme, shown in colour

std::string Bytes(std::initializer_list<int> codes) {
  std::string out;
  for (int c : codes) out += static_cast<char>(c);
  return out;
}

struct SignalCase {
  int signal;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalE2eTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalE2eTest, RestoresTheTerminalAndLeavesTheScreen) {
  // A crash must not leave a core file behind in the test's folders.
  struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);

  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  std::ifstream in(VX_DATA_SOURCE_DIR "/VX_HELP.TXT", std::ios::binary);
  const std::string help(std::istreambuf_iterator<char>(in), {});
  dir.Write("VX_HELP.TXT", help);
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir));
  // F10 during the title, as soon as the backdrop begins: the viewer hides
  // the cursor and the title waits behind it.
  ASSERT_TRUE(s.WaitUntil([&] { return s.CellAt(1, 1).ch == U'░'; }, kStepWaitMs))
      << s.ScreenDump();
  ASSERT_TRUE(s.SendKey("F10"));
  ASSERT_TRUE(s.WaitForScreen([&] {
    return s.CellAt(20, 4).ch == U'╚' && s.Row(25).find("Escape to end") != std::string::npos &&
           !s.Cursor().visible;
  })) << "the viewer, its cursor hidden:\n"
      << s.ScreenDump();

  // Ctrl+C is an ordinary key inside the program, not an interrupt: the
  // program is still there to scroll the text one line on. All fifteen
  // lines of the viewer then show the text from its second line on, with
  // the scroll bar beside them: its arrows and one thumb.
  ExpectedScreen scrolled;
  HelpTextViewer(scrolled, help.substr(help.find('\r') + 2), 0, kColour);
  ASSERT_TRUE(s.Send("\x03"));
  ASSERT_TRUE(s.SendKey("Down"));
  ASSERT_TRUE(s.WaitForScreen([&] {
    for (int r = 5; r <= 19; ++r)
      for (int c = 5; c <= 76; ++c)
        if (s.CellAt(r, c).ch != scrolled.At(r, c).ch) return false;
    int thumbs = 0;
    for (int r = 6; r <= 18; ++r) {
      const char32_t bar = s.CellAt(r, 77).ch;
      if (bar != U'▒' && bar != U'♦') return false;
      thumbs += bar == U'♦';
    }
    return s.CellAt(5, 77).ch == U'↑' && s.CellAt(19, 77).ch == U'↓' && thumbs == 1;
  })) << s.ScreenDump();
  const ExpectedScreen before = ExpectedScreen::Of(s);

  s.Kill(GetParam().signal);
  const VtermSession::ExitStatus status = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(status.finished) << "still running after " << GetParam().name;
  EXPECT_FALSE(status.exited) << status.ToString();
  EXPECT_EQ(status.signal, GetParam().signal) << "the signal ends the program as it would have";
  EXPECT_TRUE(Shows(s, before)) << "the screen is left as it was";
  EXPECT_TRUE(HandedBack(s));
}

INSTANTIATE_TEST_SUITE_P(
    EverySignal, SignalE2eTest,
    ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGHUP, "SIGHUP"},
                      SignalCase{SIGINT, "SIGINT"}, SignalCase{SIGQUIT, "SIGQUIT"},
                      SignalCase{SIGABRT, "SIGABRT"}, SignalCase{SIGBUS, "SIGBUS"},
                      SignalCase{SIGSEGV, "SIGSEGV"}, SignalCase{SIGUSR1, "SIGUSR1"},
                      SignalCase{SIGUSR2, "SIGUSR2"}, SignalCase{SIGALRM, "SIGALRM"},
                      SignalCase{SIGPIPE, "SIGPIPE"}, SignalCase{SIGXFSZ, "SIGXFSZ"},
                      SignalCase{SIGXCPU, "SIGXCPU"}, SignalCase{SIGVTALRM, "SIGVTALRM"},
                      SignalCase{SIGPROF, "SIGPROF"}, SignalCase{SIGSYS, "SIGSYS"},
                      SignalCase{SIGTRAP, "SIGTRAP"}, SignalCase{SIGFPE, "SIGFPE"},
                      SignalCase{SIGILL, "SIGILL"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// libcups ignores SIGPIPE for the whole process from its first use on; the
// program keeps its own handling, so SIGPIPE after a ready test that went
// to CUPS still gives the terminal back and ends the program.
TEST(SignalAfterPrintingE2eTest, SigpipeAfterACupsReadyTestRestoresTheTerminalAndEndsTheProgram) {
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  dir.Write("USERS", UserFileBytes({MakeUser("JOHN DOE", 20, "SPRINGFIELD, IL", "01-02-94")}));
  VtermSession s;
  ASSERT_TRUE(
      StartVx(s, dir, {"x", "OFF"},
              {{"VX_PRINTER", "cups:NOQUEUE"}, {"CUPS_SERVER", dir.Path() + "/no-server.sock"}}));
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(s.WaitForScreen([&] {
    return s.ScreenHas("The printer is NOT ready!") && s.ScreenHas("(ESC to Cancel and Return)");
  })) << s.ScreenDump();

  s.Kill(SIGPIPE);
  const VtermSession::ExitStatus status = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(status.finished) << "still running after SIGPIPE";
  EXPECT_EQ(status.signal, SIGPIPE) << status.ToString();
  EXPECT_TRUE(HandedBack(s));
}

// A report to a FIFO whose reader takes nothing, so that the report
// waits with the FIFO full: a SIGPIPE sent by kill is no failure of the
// printer (that is only the kernel's own, from a write whose reader went
// away); it ends the program at once, the terminal given back.
TEST(SignalAfterPrintingE2eTest, SigpipeByKillDuringAFifoReportEndsTheProgram) {
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  std::vector<UserRecord> users;
  for (int i = 0; i < 1500; ++i)  // more report than a pipe holds
    users.push_back(
        MakeUser("USER NUMBER " + std::to_string(i), 10, "SPRINGFIELD, IL", "01-02-94"));
  dir.Write("USERS", UserFileBytes(users));
  const std::string fifo = dir.Host("LPT1");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int room = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(room, 0);
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"}, {{"VX_PRINTER", fifo}}));
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(s.SendKey("Enter"));  // Print All Users
  ASSERT_TRUE(s.WaitForText(11, "Output will be FIRST LAST", kStepWaitMs)) << s.ScreenDump();
  ASSERT_TRUE(s.SendKey("Enter"));  // the confirmation: the report starts
  // The report waits once the FIFO is full; bounded by a count of looks.
  int held = 0;
  for (int look = 0; look < 3000 && held < room; ++look) {
    s.Pump(10);
    if (ioctl(reader, FIONREAD, &held) != 0) break;
  }
  ASSERT_GE(held, room) << "the report never filled the FIFO";

  s.Kill(SIGPIPE);
  const VtermSession::ExitStatus status = s.WaitExit(kStepWaitMs);
  close(reader);
  ASSERT_TRUE(status.finished) << "still running after SIGPIPE";
  EXPECT_EQ(status.signal, SIGPIPE) << status.ToString();
  EXPECT_TRUE(HandedBack(s));
}

// A terminating signal from the very first byte the program sends: while
// it takes the terminal over, the signal waits for the guard, which then
// gives the terminal back.
TEST(SignalAtStartE2eTest, SigtermAtTheFirstByteOfOutputStillHandsTheTerminalBack) {
  for (int run = 0; run < 20; ++run) {
    TempDir dir;
    dir.Write("VX.CFG", "D:\\USERS\r\n");
    VtermSession s;
    ASSERT_TRUE(StartVx(s, dir));
    ASSERT_TRUE(s.WaitUntil([&] { return !s.RawOutput().empty(); }, kStepWaitMs));
    s.Kill(SIGTERM);
    const VtermSession::ExitStatus status = s.WaitExit(kStepWaitMs);
    ASSERT_TRUE(status.finished) << "run " << run;
    EXPECT_EQ(status.signal, SIGTERM) << "run " << run << ": " << status.ToString();
    EXPECT_TRUE(HandedBack(s)) << "run " << run;
  }
}

// An export under a file size limit of 4 KiB: the write past the limit
// fails (the kernel's SIGXFSZ does not end the program), and the export
// stops through its failure path with "Disk is full", then FatalExit; the
// program ends by itself with the terminal given back.
TEST(FileSizeLimitE2eTest, ExportPastTheLimitStopsWithDiskIsFullInsteadOfBeingKilled) {
  TempDir dir;
  std::vector<UserRecord> users;
  for (int i = 0; i < 80; ++i)
    users.push_back(
        MakeUser("USER NUMBER " + std::to_string(i), 10 + i, "SPRINGFIELD, IL", "01-02-94"));
  dir.Write("USERS", UserFileBytes(users));
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  VtermSession s;
  // ulimit -f counts blocks of 512 bytes.
  ASSERT_TRUE(s.Start("/bin/sh", {"-c", "ulimit -f 8 && exec \"$0\" x OFF", VX_BINARY}, dir.Path(),
                      VxEnvironment(dir)))
      << s.Error();
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  // The export is the fifth entry: Left goes round to QUIT, once more to it.
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(s.SendKey("Enter"));  // the entry
  ASSERT_TRUE(s.WaitForText(11, "Output will be FIRST LAST", kStepWaitMs)) << s.ScreenDump();
  ASSERT_TRUE(s.SendKey("Enter"));  // the confirmation
  ASSERT_TRUE(s.WaitForScreen([&] { return s.ScreenHas("Disk is full"); })) << s.ScreenDump();
  ASSERT_TRUE(FatalBoxShown(s));
  ASSERT_TRUE(s.Send("q"));
  const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(end.finished) << s.ScreenDump();
  EXPECT_TRUE(end.exited) << end.ToString();
  EXPECT_TRUE(HandedBack(s));
}

// VX.CFG naming a user file that is not there, its name full of control
// bytes; Find opens it: "File not found", then FatalExit's red box until a
// key; the program ends with the screen as it was before that box, and a
// line under it that names the file with its control bytes escaped.
TEST(FatalExitE2eTest, AMissingUserFileEndsWithTheScreenLeftAndTheTerminalRestored) {
  TempDir dir;
  const std::string spec = "D:\\NO" + Bytes({27}) + "[2J" + Bytes({7, 155}) + "SUCH";
  dir.Write("VX.CFG", spec + "\r\n");
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir));
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(FindFormShown(s));
  // The status line shows the name's control bytes as glyphs.
  ExpectedScreen status;
  StatusLine(status, spec, {}, kColour);
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(s.CellAt(25, c).ch, status.At(25, c).ch) << "column " << c;
    EXPECT_EQ(s.CellAt(25, c).bg, status.At(25, c).attr >> 4 & 7) << "column " << c;
  }
  EXPECT_EQ(s.Text(25, 11, 17), " D:\\NO←[2J•¢SUCH ");

  // The band FatalExit's box will cover, rows 10 to 16, as the form shows
  // it; nothing before the box changes those rows.
  const ExpectedScreen form = ExpectedScreen::Of(s);

  ASSERT_TRUE(s.Send("x\r"));
  ASSERT_TRUE(FatalBoxShown(s));
  // The screen before the box: what is up now (the rows above and below the
  // box came with it or before), the band as the form had it.
  ExpectedScreen beforeBox = ExpectedScreen::Of(s);
  for (int r = 10; r <= 16; ++r)
    for (int c = 1; c <= 80; ++c) beforeBox.At(r, c) = form.At(r, c);
  EXPECT_NE(beforeBox.Row(5).find("File not found"), std::string::npos)
      << "the error text stays under FatalExit's box";

  ExpectedScreen fatal = beforeBox;
  fatal.Box(10, 30,
            {"Something is amiss! A file was", "not found or the Programmer",
             "has screwed up! Press ANY key", "to return to DOS!"},
            49, 48);
  fatal.Paint(10, 23, 15, 56, 79);
  ASSERT_TRUE(ShowsSoon(s, fatal));
  ASSERT_TRUE(s.Send("q"));
  const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(end.finished) << s.ScreenDump();
  EXPECT_TRUE(end.exited && end.code == 2) << "a file error is no success: " << end.ToString();
  // The screen stays as it was before the box, moved up by the line under
  // it that says what failed (the name's control bytes escaped; longer
  // than a row, so it takes two) and by the line after that.
  const std::string named = "NO\\x1b[2J\\x07\xC2\xA2SUCH";  // code 155 as ¢
  const std::string line = "vx: D:\\" + named + " (" +
                           std::filesystem::canonical(dir.Path()).string() + "/" + named +
                           "): File not found";
  // The line in rows of 80 characters (UTF-8 continuation bytes take none).
  std::vector<std::string> lineRows(1);
  int width = 0;
  for (const char ch : line) {
    const bool starts = (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    if (starts && width == 80) {
      lineRows.emplace_back();
      width = 0;
    }
    width += starts ? 1 : 0;
    lineRows.back() += ch;
  }
  const int shift = static_cast<int>(lineRows.size()) + 1;
  ExpectedScreen left;
  for (int r = 1; r + shift <= 25; ++r)
    for (int c = 1; c <= 80; ++c) left.At(r, c) = beforeBox.At(r + shift, c);
  for (std::size_t k = 0; k < lineRows.size(); ++k)
    left.Glyphs(26 - shift + static_cast<int>(k), 1, lineRows[k], 7);
  EXPECT_TRUE(Shows(s, left)) << "FatalExit leaves the screen as it was";
  EXPECT_TRUE(HandedBack(s));
  EXPECT_TRUE(OnlyTerminalControls(s.RawOutput()));
  EXPECT_EQ(s.RawOutput().find("NO\x1b[2J"), std::string::npos);
  EXPECT_FALSE(dir.Exists("VX_DEL.TXT"));
}

// Names and cities holding ESC "[2J", BEL, CR, NUL, code 155 and other
// control bytes are listed as the PC shows them, and so are every code of
// a help picture and of a help text; none of those bytes, nor the
// sequences they spell, reaches the terminal.
TEST(ControlBytesE2eTest, DataBytesShowAsGlyphsAndNeverReachTheTerminal) {
  TempDir dir;
  const std::vector<UserRecord> users = {
      MakeUser("EVIL" + Bytes({27}) + "[2J" + Bytes({7, 13, 0, 155}) + "END", 10,
               "TAB" + Bytes({9}) + "BS" + Bytes({8}) + "LF" + Bytes({10}) + "DEL" + Bytes({127}),
               "01" + Bytes({27}) + "[1m94"),
      MakeUser("JOHN DOE", 20, "SPRINGFIELD, IL", "01-02-94"),
      MakeUser(Bytes({255, 255}) + "HARD BLANKS", 30, Bytes({14, 15, 24, 25, 26}), "12-31-93"),
  };
  dir.Write("USERS", UserFileBytes(users));
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  // A help picture of every code in turn, in eight attributes; a help text
  // of every code but TAB, LF and CR, in lines of 32.
  std::string picture = Bytes({0xFD, 0, 0xB8, 0, 0, 4000 & 0xFF, 4000 >> 8});
  for (int i = 0; i < 2000; ++i) picture += Bytes({i % 256, (i / 256) * 16 + 7});
  dir.Write("VX172B.001", picture);
  std::string text, line;
  for (int code = 0; code < 256; ++code) {
    if (code == 9 || code == 10 || code == 13) continue;
    line += static_cast<char>(code);
    if (line.size() == 32 || code == 255) text += line + "\r\n", line.clear();
  }
  dir.Write("VX_HELP.TXT", text);

  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir));
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(s.WaitForText(11, "Output will be FIRST LAST", kStepWaitMs)) << s.ScreenDump();
  ASSERT_TRUE(s.SendKey("Enter"));
  const ExpectedScreen page = ListPage("D:\\USERS", {}, users, 1, false, kColour);
  ASSERT_TRUE(ShowsSoon(s, page));
  // The same, spelled out glyph by glyph.
  EXPECT_EQ(s.Text(3, 5, 15), "EVIL←[2J•♪ ¢END");
  EXPECT_EQ(s.Text(3, 34, 15), "TAB○BS◘LF◙DEL⌂ ");
  EXPECT_EQ(s.Text(3, 69, 8), "01←[1m94");
  EXPECT_EQ(s.Text(5, 5, 13), "\u00A0\u00A0HARD BLANKS");
  EXPECT_EQ(s.Text(5, 34, 5), "♫☼↑↓→");
  EXPECT_EQ(s.Bells(), 0);

  // Esc leaves the list behind the menu; there F1 and F10 show the help.
  ExpectedScreen behind = page;
  MenuBar(behind, 1, kColour);
  ASSERT_TRUE(s.SendKey("Esc"));
  ASSERT_TRUE(ShowsSoon(s, behind));
  ExpectedScreen help;
  HelpPicture(help, picture, "D:\\USERS", {});
  ASSERT_TRUE(s.SendKey("F1"));
  ASSERT_TRUE(ShowsSoon(s, help));
  EXPECT_EQ(s.Text(1, 1, 32), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  ASSERT_TRUE(s.Send("x"));
  ASSERT_TRUE(ShowsSoon(s, behind));
  ExpectedScreen viewer = behind;
  HelpTextViewer(viewer, text, 15, kColour);  // the listing left the teletype in 15
  ASSERT_TRUE(s.SendKey("F10"));
  ASSERT_TRUE(ShowsSoon(s, viewer));
  ASSERT_TRUE(s.SendKey("Esc"));
  ASSERT_TRUE(ShowsSoon(s, behind));

  EXPECT_TRUE(OnlyTerminalControls(s.RawOutput()));
  EXPECT_EQ(s.RawOutput().find("L\x1b[2J"), std::string::npos);
  EXPECT_EQ(s.RawOutput().find("01\x1b[1m"), std::string::npos);
  EXPECT_EQ(s.Bells(), 0);
}

}  // namespace
}  // namespace e2e
