#include "platform/key_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ncurses_terminal.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace vx {
namespace {

// Makes bytes readable in failure messages, so that a failed escape sequence is shown as text,
// such as ESC[H, and isn't acted on by the terminal running the tests.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b)
      out += "ESC";
    else if (c < 32 || c >= 127)
      out += "\\x" + std::to_string(c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

struct MappingCase {
  const char* what;
  NcursesInput input;
  // An empty value means that the input must give no key at all.
  std::optional<Key> expected;
};

// The flag tells key codes from characters, whose numbers overlap: 258 is KEY_DOWN as a code, but
// the letter U+0102 as a character.
NcursesInput Code(int code) { return {true, static_cast<std::uint32_t>(code)}; }
NcursesInput Typed(char32_t c) { return {false, static_cast<std::uint32_t>(c)}; }
std::optional<Key> Scan(int code) { return ExtendedKey(code); }
std::optional<Key> Char(unsigned char c) { return CharKey(c); }

constexpr int kOwnCode = 0x3000;
constexpr int kNcursesDynamicCode = 560;

TEST(MapNcursesInput, TableOfCases) {
  const DynamicKeyTable dynamicKeys = {{kOwnCode, ExtendedKey(scan::CtrlLeft)},
                                       {kNcursesDynamicCode, ExtendedKey(scan::CtrlRight)}};
  // Ncurses numbers shifted function keys in blocks of twelve: Shift from 13, Ctrl from 25,
  // Ctrl+Shift from 37, Alt from 49. KEY_F(34) is therefore the tenth Ctrl key, scan code 94 + 9 =
  // 103. The eleventh key of the Shift and Alt blocks must give nothing. Characters outside ASCII
  // are expected at their code page 437 positions, and those without one, such as the euro sign,
  // are dropped.
  const MappingCase cases[] = {
      {"F1", Code(KEY_F(1)), Scan(59)},
      {"F10", Code(KEY_F(10)), Scan(68)},
      {"F11", Code(KEY_F(11)), Scan(133)},
      {"F12", Code(KEY_F(12)), Scan(134)},
      {"Shift+F1", Code(KEY_F(13)), Scan(84)},
      {"Shift+F10", Code(KEY_F(22)), Scan(93)},
      {"Shift+F11", Code(KEY_F(23)), std::nullopt},
      {"Ctrl+F1", Code(KEY_F(25)), Scan(94)},
      {"Ctrl+F10", Code(KEY_F(34)), Scan(103)},
      {"Ctrl+Shift+F1 as Ctrl", Code(KEY_F(37)), Scan(94)},
      {"Ctrl+Shift+F10 as Ctrl", Code(KEY_F(46)), Scan(103)},
      {"Alt+F1", Code(KEY_F(49)), Scan(104)},
      {"Alt+F10", Code(KEY_F(58)), Scan(113)},
      {"Alt+F11", Code(KEY_F(59)), std::nullopt},
      {"F0", Code(KEY_F0), std::nullopt},
      {"F63", Code(KEY_F(63)), std::nullopt},
      {"Home", Code(KEY_HOME), Scan(71)},
      {"Up", Code(KEY_UP), Scan(72)},
      {"PgUp", Code(KEY_PPAGE), Scan(73)},
      {"Left", Code(KEY_LEFT), Scan(75)},
      {"Right", Code(KEY_RIGHT), Scan(77)},
      {"End", Code(KEY_END), Scan(79)},
      {"Down", Code(KEY_DOWN), Scan(80)},
      {"PgDn", Code(KEY_NPAGE), Scan(81)},
      {"Ins", Code(KEY_IC), Scan(82)},
      {"Del", Code(KEY_DC), Scan(83)},
      {"keypad Home", Code(KEY_A1), Scan(71)},
      {"keypad PgUp", Code(KEY_A3), Scan(73)},
      {"keypad End", Code(KEY_C1), Scan(79)},
      {"keypad PgDn", Code(KEY_C3), Scan(81)},
      {"Shift+Tab", Code(KEY_BTAB), Scan(15)},
      {"Backspace key", Code(KEY_BACKSPACE), Char(8)},
      {"keypad Enter", Code(KEY_ENTER), Char(13)},
      {"our own code", Code(kOwnCode), Scan(scan::CtrlLeft)},
      {"ncurses' dynamic code", Code(kNcursesDynamicCode), Scan(scan::CtrlRight)},
      {"unregistered code", Code(kOwnCode + 1), std::nullopt},
      {"mouse", Code(KEY_MOUSE), std::nullopt},
      {"resize", Code(KEY_RESIZE), std::nullopt},
      {"letter", Typed(U'a'), Char('a')},
      {"CR", Typed(U'\r'), Char(13)},
      {"LF", Typed(U'\n'), Char(13)},
      {"DEL", Typed(0x7f), Char(8)},
      {"Ctrl+H", Typed(0x08), Char(8)},
      {"Tab", Typed(U'\t'), Char(9)},
      {"Esc", Typed(0x1b), Char(27)},
      {"Ctrl+C", Typed(0x03), Char(3)},
      {"Ctrl+@", Typed(0), std::nullopt},
      {"e acute", Typed(U'é'), Char(130)},
      {"beta", Typed(U'β'), Char(225)},
      {"micro", Typed(U'\u00B5'), Char(230)},
      {"no-break space", Typed(U'\u00A0'), Char(255)},
      {"euro", Typed(U'€'), std::nullopt},
      {"CJK", Typed(U'中'), std::nullopt},
  };
  for (const MappingCase& c : cases)
    EXPECT_EQ(MapNcursesInput(c.input, dynamicKeys), c.expected) << c.what;
}

// A pseudo-terminal whose slave side ncurses runs on, and whose master side
// plays the terminal emulator typing.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    // Rows come first, then columns; the two zeros are the size in pixels.
    struct winsize size = {25, 80, 0, 0};
    int slave = -1;
    // On failure both streams stay null, which the test sees through Ok.
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    // Without this, the read in Drain would wait for more output once everything had been read,
    // and the test would hang.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    out_ = fdopen(slave, "w");
    // The duplicate gives each stream a descriptor of its own, since each fclose closes the one it
    // holds.
    in_ = fdopen(dup(slave), "r");
  }
  ~PseudoTerminal() {
    if (out_) fclose(out_);
    if (in_) fclose(in_);
    if (master_ >= 0) close(master_);
  }
  bool Ok() const { return out_ != nullptr && in_ != nullptr; }
  FILE* Out() const { return out_; }
  FILE* In() const { return in_; }
  // What is written to the master side arrives as keyboard input on the slave side. A short write
  // fails the test, because half a sequence would decode as something else.
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Throws away what ncurses has drawn. If nobody read it, the pseudo-terminal's buffer could fill
  // up and block the next write to the screen.
  void Drain() {
    char buffer[4096];
    while (read(master_, buffer, sizeof buffer) > 0) {
    }
  }

 private:
  int master_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
};

struct SequenceCase {
  std::string bytes;
  Key expected;
};

// Types each case's bytes into ncurses started under `term` with the key
// sequences taught as the program teaches them, and checks the PC key it
// decodes. Skips when this machine has no terminfo entry for `term`.
void ExpectDecoded(const char* term, const std::vector<SequenceCase>& cases) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  SCREEN* screen = newterm(term, pty.Out(), pty.In());
  if (screen == nullptr) GTEST_SKIP() << "no terminfo entry for " << term;
  raw();
  noecho();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  const KeyRegistration registration = RegisterKeySequences();
  for (const SequenceCase& c : cases) {
    pty.Type(c.bytes);
    wtimeout(stdscr, 2000);
    wint_t value = 0;
    const int status = wget_wch(stdscr, &value);
    std::optional<Key> key;
    if (status != ERR)
      key = MapNcursesInput({status == KEY_CODE_YES, static_cast<std::uint32_t>(value)},
                            registration.dynamicKeys);
    EXPECT_EQ(key, c.expected) << term << ": " << Printable(c.bytes);
    flushinp();  // a sequence decoded wrongly leaves bytes behind
    pty.Drain();
  }
  endwin();
  delscreen(screen);
}

std::string TermTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

// The parameter is the TERM name handed to newterm.
class KeySequences : public ::testing::TestWithParam<const char*> {};

// The bytes a terminal sends reach the program as the same PC key under
// each TERM, whether terminfo knows the sequence or we taught it.
TEST_P(KeySequences, DecodeToTheSamePcKeys) {
  const std::string esc = "\x1b";
  const SequenceCase cases[] = {
      {esc + "[1;2P", ExtendedKey(84)},    // Shift+F1
      {esc + "[1;2S", ExtendedKey(87)},    // Shift+F4
      {esc + "[15;2~", ExtendedKey(88)},   // Shift+F5
      {esc + "[21;5~", ExtendedKey(103)},  // Ctrl+F10
      {esc + "[1;5P", ExtendedKey(94)},    // Ctrl+F1
      {esc + "[1;6Q", ExtendedKey(95)},    // Ctrl+Shift+F2, as Ctrl+F2
      {esc + "[1;3S", ExtendedKey(107)},   // Alt+F4
      {esc + "[21;3~", ExtendedKey(113)},  // Alt+F10
      {esc + "O2P", ExtendedKey(84)},      // Shift+F1, older xterm
      {esc + "OP", ExtendedKey(59)},       // F1
      {esc + "[11~", ExtendedKey(59)},     // F1, VT220
      {esc + "[[E", ExtendedKey(63)},      // F5, linux console
      {esc + "[21~", ExtendedKey(68)},     // F10
      {esc + "[1;5D", ExtendedKey(scan::CtrlLeft)},
      {esc + "[1;5C", ExtendedKey(scan::CtrlRight)},
      {esc + "Od", ExtendedKey(scan::CtrlLeft)},  // rxvt
      {esc + "[1~", ExtendedKey(scan::Home)},
      {esc + "[4~", ExtendedKey(scan::End)},
      {esc + "[7~", ExtendedKey(scan::Home)},  // rxvt
      {esc + "[8~", ExtendedKey(scan::End)},
      {esc + "OH", ExtendedKey(scan::Home)},
      {esc + "OF", ExtendedKey(scan::End)},
      {esc + "[H", ExtendedKey(scan::Home)},
      {esc + "[F", ExtendedKey(scan::End)},
      {esc + "OA", ExtendedKey(scan::Up)},
      {esc + "[B", ExtendedKey(scan::Down)},
      {esc + "[1;2D", ExtendedKey(scan::Left)},  // Shift+Left
      {esc + "[3~", ExtendedKey(scan::Del)},
      {esc + "[6~", ExtendedKey(scan::PgDn)},
      {esc + "[Z", ExtendedKey(15)},  // Shift+Tab
      {"x", CharKey('x')},
  };
  ExpectDecoded(GetParam(), std::vector<SequenceCase>(std::begin(cases), std::end(cases)));
}

INSTANTIATE_TEST_SUITE_P(Terms, KeySequences,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen"),
                         TermTestName);

class FunctionKeys : public ::testing::TestWithParam<const char*> {};

// F1 to F10 as each family of terminals sends them, each to its own key,
// under the TERM of any of them: the operator's terminal need not be the
// one TERM names (PuTTY says xterm, a console in tmux says tmux).
TEST_P(FunctionKeys, EveryTerminalsF1ToF10AreTheirOwnKeys) {
  struct Family {
    const char* name;
    std::array<const char*, 10> sequences;  // after ESC, F1 first
  };
  const Family families[] = {
      {"xterm", {"OP", "OQ", "OR", "OS", "[15~", "[17~", "[18~", "[19~", "[20~", "[21~"}},
      {"VT220 and PuTTY",
       {"[11~", "[12~", "[13~", "[14~", "[15~", "[17~", "[18~", "[19~", "[20~", "[21~"}},
      {"rxvt", {"[11~", "[12~", "[13~", "[14~", "[15~", "[17~", "[18~", "[19~", "[20~", "[21~"}},
      {"linux console",
       {"[[A", "[[B", "[[C", "[[D", "[[E", "[17~", "[18~", "[19~", "[20~", "[21~"}},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    std::vector<SequenceCase> cases;
    for (int n = 0; n < 10; ++n)
      cases.push_back({std::string("\x1b") + family.sequences[static_cast<std::size_t>(n)],
                       ExtendedKey(scan::F1 + n)});
    ExpectDecoded(GetParam(), cases);
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, FunctionKeys,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux",
                                           "rxvt-unicode", "vt220"),
                         TermTestName);

// How long ncurses waits after a lone Esc for the rest of a sequence, as
// the program's own terminal start-up leaves it: read back in a child whose
// standard input and output are a pseudo-terminal, under an ESCDELAY in the
// environment as long as ncurses' own default (one second). -1 when the
// start-up failed.
int EscDelayAfterStartUp() {
  int result[2];
  if (pipe(result) != 0) return -1;
  std::fflush(nullptr);
  struct winsize size = {25, 80, 0, 0};
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    close(result[0]);
    setenv("TERM", "xterm-256color", 1);
    setenv("ESCDELAY", "1000", 1);
    int delay = -1;
    try {
      std::unique_ptr<NcursesTerminal> terminal = NcursesTerminal::Open();
      delay = get_escdelay();
      terminal->Shutdown();
    } catch (...) {
    }
    const ssize_t written = write(result[1], &delay, sizeof delay);
    _exit(written == sizeof delay ? 0 : 1);
  }
  close(result[1]);
  int delay = -1;
  if (child > 0) {
    // The start-up's output is read away, so that it never blocks on a full
    // terminal; the answer comes through the pipe. Ten seconds is a safety
    // net, never a measure.
    std::size_t got = 0;
    for (int rounds = 0; rounds < 1000 && got < sizeof delay; ++rounds) {
      struct pollfd fds[2] = {{result[0], POLLIN, 0}, {master, POLLIN, 0}};
      if (poll(fds, 2, 10) < 0 && errno != EINTR) break;
      char buffer[4096];
      if (fds[1].revents & POLLIN) (void)!read(master, buffer, sizeof buffer);
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        const ssize_t n =
            read(result[0], reinterpret_cast<char*>(&delay) + got, sizeof delay - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
    }
    if (got < sizeof delay) delay = -1;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
  }
  close(result[0]);
  return delay;
}

// A lone Esc acts at once: the program's start-up shortens ncurses' wait
// well below its one second (whatever ESCDELAY says), and keeps some wait,
// since none at all splits a sequence that arrives in two reads.
TEST(NcursesTerminalStartUp, ALoneEscWaitsOnlyAMoment) {
  const int delay = EscDelayAfterStartUp();
  ASSERT_GE(delay, 0) << "the terminal did not start";
  EXPECT_GT(delay, 0);
  EXPECT_LE(delay, 100);
}

}  // namespace
}  // namespace vx
