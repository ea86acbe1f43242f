// vxutil writing to a real pseudo-terminal, read back through libvterm: a
// name and a city full of control sequences (a window title, a screen
// clear, a C1 CSI, BEL, NUL) show as vx's screen shows them and no byte of
// them reaches the terminal as a control, whatever the command (--cp437
// included) and in the messages on standard error too. The same file to a
// pipe keeps its bytes (vxutil_matches_vx_test compares those with vx).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "crafted_users.h"
#include "platform/cp437.h"
#include "vterm_session.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

constexpr int kRunWaitMs = 20000;

// The output is UTF-8 and holds no control character but CR, LF and,
// where the layout has one, a form feed: no C0 or C1 control and no DEL.
// So no byte of data could have acted on the terminal.
::testing::AssertionResult NoControlFromData(const std::string& raw, bool formFeeds) {
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const std::size_t at = pos;
    const std::optional<char32_t> c = DecodeUtf8(raw, pos);
    if (!c) return ::testing::AssertionFailure() << "no UTF-8 at byte " << at;
    const bool allowed = *c == U'\r' || *c == U'\n' || (formFeeds && *c == U'\f');
    if ((*c < 0x20 && !allowed) || (*c >= 0x7F && *c < 0xA0))
      return ::testing::AssertionFailure()
             << "control character " << static_cast<unsigned>(*c) << " at byte " << at;
  }
  return ::testing::AssertionSuccess();
}

class VxutilOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    crafted::User hostile;
    hostile.name = std::string("EVIL\x1b]2;PWNED\x07\x1b[2J\x9b") + "1m" + std::string(1, '\0');
    hostile.city = "\x1b]0;TITLE\x07\r\n\f\x7f";
    hostile.lastCall = "01-02-94\x1b[5m";
    crafted::User plain;
    plain.name = "JOHN DOE";
    crafted::User found;  // a name show can be given, a city it writes
    found.name = "MALLORY";
    found.city =
        "\x1b]2;PWNED\x07\x9b"
        "2J";
    dir.Write("USERS", crafted::File({hostile, plain, found}));
  }

  // Runs vxutil on the pseudo-terminal; its output as the terminal got it.
  VtermSession::ExitStatus RunOnTerminal(VtermSession& s, std::vector<std::string> args,
                                         const VtermSession::Env& env = {}) {
    args.insert(args.begin() + 1, {"--users", dir.Path("USERS")});
    EXPECT_TRUE(s.Start(VXUTIL_BINARY, args, dir.Root(), env)) << s.Error();
    return s.WaitExit(kRunWaitMs);
  }

  TempDir dir;
};

TEST_F(VxutilOnATerminal, NoByteOfDataActsOnTheTerminal) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool formFeeds;  // the report's page ends
  };
  const Case cases[] = {
      {{"list"}, 0, false},  {{"list", "--cp437"}, 0, false}, {{"show", "MALLORY"}, 0, false},
      {{"report"}, 0, true}, {{"report", "--sort"}, 0, true}, {{"export"}, 0, false},
      {{"csv"}, 0, false},   {{"csv", "--cp437"}, 0, false},  {{"json"}, 0, false},
      {{"check"}, 3, false}, {{"bulletin"}, 0, false},        {{"bulletin", "--html"}, 0, false},
  };
  for (const Case& c : cases) {
    VtermSession s;
    const VtermSession::ExitStatus end = RunOnTerminal(s, c.args);
    ASSERT_TRUE(end.finished) << c.args[0];
    EXPECT_TRUE(end.exited && end.code == c.status) << c.args[0] << ": " << end.ToString();
    EXPECT_TRUE(NoControlFromData(s.RawOutput(), c.formFeeds)) << c.args[0];
    EXPECT_EQ(s.RawOutput().find("PWNED\x07"), std::string::npos) << c.args[0];
  }
}

// The list shows the name as vx's screen does: ESC as ←, BEL as •.
TEST_F(VxutilOnATerminal, TheListShowsTheGlyphsVxShows) {
  VtermSession s;
  const VtermSession::ExitStatus end = RunOnTerminal(s, {"list"});
  ASSERT_TRUE(end.finished && end.exited && end.code == 0) << end.ToString();
  EXPECT_EQ(s.Text(1, 1, 20), "EVIL←]2;PWNED•←[2J¢1");
  EXPECT_EQ(s.Text(2, 1, 8), "JOHN DOE");
  // The export's line ends stay line ends, the CR LF in a city does not:
  // one line a user.
  VtermSession e;
  ASSERT_TRUE(RunOnTerminal(e, {"export"}).exited);
  EXPECT_EQ(e.Text(1, 1, 6), "\"EVIL←");
  const std::string& raw = e.RawOutput();
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 3) << raw;
  EXPECT_NE(raw.find("\"TOWN, ST\",\"\",\"01-02-94"), std::string::npos) << raw;
}

// The bulletin in colour, and a template's ANSI art, keep their colour
// codes on a terminal and nothing else: a template's screen clear shows
// as its glyphs, and a name's controls are '?' as in the file.
TEST_F(VxutilOnATerminal, TheBulletinKeepsOnlyItsColourCodes) {
  dir.Write("blt.tpl", "\x1b[1;31m{callers.1.name:12}\x1b[2J\x1b[0m\x0c|\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string shows;  // bytes the raw output must hold
  };
  const Case cases[] = {
      {{"bulletin", "--ansi"}, "\x1b[1;37mEVIL?]2;PWNED?"},
      {{"bulletin", "--template", dir.Path("blt.tpl")},
       "\x1b[1;31mEVIL?]2;PWNE\xe2\x86\x90[2J\x1b[0m\xe2\x99\x80|"},
  };
  for (const Case& c : cases) {
    VtermSession s;
    const VtermSession::ExitStatus end = RunOnTerminal(s, c.args);
    ASSERT_TRUE(end.finished && end.exited && end.code == 0) << c.args[1] << end.ToString();
    const std::string& raw = s.RawOutput();
    EXPECT_NE(raw.find(c.shows), std::string::npos) << c.args[1] << ": " << raw;
    for (std::size_t at = raw.find('\x1b'); at != std::string::npos;
         at = raw.find('\x1b', at + 1)) {
      std::size_t end = at + 2;
      while (end < raw.size() &&
             (std::isdigit(static_cast<unsigned char>(raw[end])) || raw[end] == ';'))
        ++end;
      EXPECT_TRUE(raw.compare(at, 2, "\x1b[") == 0 && end < raw.size() && raw[end] == 'm')
          << c.args[1] << ": an ESC that begins no colour code at " << at;
    }
  }
}

// Messages quote names without their control bytes.
TEST_F(VxutilOnATerminal, MessagesShowNamesWithoutTheirControls) {
  dir.Write("VX.CFG", "D:\\\x1b]2;X\x07\r\n");
  VtermSession s;
  ASSERT_TRUE(s.Start(VXUTIL_BINARY, {"export"}, dir.Root(), {{"VX_DRIVES", "D=" + dir.Root()}}))
      << s.Error();
  const VtermSession::ExitStatus end = s.WaitExit(kRunWaitMs);
  ASSERT_TRUE(end.finished && end.exited) << end.ToString();
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(s.RawOutput(), "vxutil: D:\\\\x1b]2;X\\x07: File not found\r\n");
}

}  // namespace
}  // namespace vx::test
