#include "platform/ncurses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/program_end.h"
#include "platform/terminal_guard.h"

// ncurses last: its function-like macros would otherwise clash with the
// standard library (clear, erase, move, timeout).
#define NCURSES_NOMACROS
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace vx {

namespace {

// Our own key codes for sequences that terminfo does not name: far above
// the codes ncurses hands out for extended capabilities.
constexpr int kFirstOwnKeyCode = 0x3000;

// The exit code of a program whose terminal went away, as after SIGHUP.
constexpr int kHangUpExitCode = 129;

// Ends the program because the terminal went away (its input ended or
// failed): the program can neither be seen nor be told to stop.
[[noreturn]] void EndOnHangUp() { throw ProgramEnd{kHangUpExitCode, "the terminal went away"}; }

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey)
// to ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The most rows and columns ncurses is told of, whatever the terminal
// reports: the program draws 80x25, and ncurses keeps several cell arrays
// of the size it knows (a terminal of 32767x32767 would cost gigabytes,
// and 32768 overflows its sizes).
constexpr int kMostRows = 512;
constexpr int kMostColumns = 512;

// Set by SIGWINCH; the size is taken up at the next wait for input.
volatile sig_atomic_t gSizeChanged = 0;

void OnWindowChange(int) { gSizeChanged = 1; }

// The program's own SIGWINCH handler, so that ncurses installs none and
// never takes the size from the terminal itself. No SA_RESTART: a read
// that waits without a timeout comes back for the resize.
void CatchWindowChanges() {
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

// A positive number from the environment, or 0.
int EnvironmentSize(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

constexpr std::string_view kTooSmallMessage =
    "vx needs a terminal of at least 80 columns and 25 rows";

// A terminfo string capability, or nullptr when the terminal has none.
char* Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

// Whether terminfo knows the terminal type and it can move the cursor to
// any cell (cursor_address). A type without that, such as "dumb", would
// start a screen nobody can use, so it is refused as an unknown type is.
// Only the description is read: nothing is written to the terminal.
bool TerminalTypeUsable() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
  const bool addressable = Capability("cup") != nullptr;
  del_curterm(cur_term);
  return addressable;
}

std::string* gExpansion = nullptr;
int AppendToExpansion(int byte) {
  gExpansion->push_back(static_cast<char>(byte));
  return byte;
}

// The bytes a terminfo string stands for, padding included; empty for none.
std::string Expand(const char* capability) {
  std::string bytes;
  if (capability == nullptr) return bytes;
  gExpansion = &bytes;
  tputs(capability, 1, AppendToExpansion);
  gExpansion = nullptr;
  return bytes;
}

// Writes straight to the terminal. Only used right after ncurses has
// flushed its own output, so the order on the wire is kept.
void Emit(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<std::size_t>(written);
  }
}

// A UTF-8 character set, so that typed non-ASCII characters decode.
void SetUpLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// True when stdin has hung up or reached its end: the terminal is gone.
bool TerminalGone() {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) < 0) return errno != EINTR;
  if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  if (input.revents & POLLIN) {
    int pending = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &pending) != 0 || pending == 0;
  }
  return false;
}

// Milliseconds to wait for tick `deadline`, rounded up; 0 once it began.
// Capped at an hour: a longer wait simply goes round again.
int MillisecondsUntil(Clock& clock, Tick deadline) {
  const std::int64_t nanos = clock.NanosUntil(deadline);
  if (nanos <= 0) return 0;
  return static_cast<int>(std::min<std::int64_t>((nanos + 999999) / 1000000, 3600 * 1000));
}

// The pair of an 8-colour terminal for PC colours fg/bg: grey on black
// (the most common) is pair 0, the terminal's default after
// assume_default_colors(7, 0); black on black takes the number grey on
// black would have had.
short EightColourPair(int fg, int bg) {
  if (fg == 7 && bg == 0) return 0;
  if (fg == 0 && bg == 0) return 7 * 8;
  return static_cast<short>(fg * 8 + bg);
}

// The pair of a 16-colour terminal: one per bright-capable foreground and
// background, 1..128.
short SixteenColourPair(int fg, int bg) { return static_cast<short>(1 + fg * 8 + bg); }

}  // namespace

KeyRegistration RegisterKeySequences() {
  KeyRegistration registration;
  int nextCode = kFirstOwnKeyCode;
  auto teach = [&](const std::string& bytes, int scanCode) {
    if (bytes.empty() || registration.codes.count(bytes) != 0) return;
    int code = key_defined(bytes.c_str());
    if (code > 0) {
      // Terminfo already names it. A fixed key that we decode keeps its
      // meaning; any other code learns its PC key here.
      if (!MapNcursesInput({true, static_cast<std::uint32_t>(code)}, {}))
        registration.dynamicKeys.emplace(code, ExtendedKey(scanCode));
    } else {
      code = nextCode++;
      if (define_key(bytes.c_str(), code) == ERR) return;
      registration.dynamicKeys.emplace(code, ExtendedKey(scanCode));
    }
    registration.codes.emplace(bytes, code);
  };
  for (const KeySequence& sequence : ExtraKeySequences()) teach(sequence.bytes, sequence.scanCode);
  for (const KeyCapability& capability : ExtraKeyCapabilities())
    if (const char* bytes = Capability(capability.name)) teach(bytes, capability.scanCode);
  return registration;
}

std::unique_ptr<NcursesTerminal> NcursesTerminal::Open(bool monochrome) {
  std::unique_ptr<NcursesTerminal> terminal(new NcursesTerminal());
  terminal->Start(monochrome);
  return terminal;
}

void NcursesTerminal::Start(bool monochrome) {
  SetUpLocale();
  // From the first byte ncurses sends until the guard is in place, a
  // terminating signal waits; it then finds the guard, which gives the
  // terminal back.
  const TerminatingSignalsHold hold;
  struct termios original;
  if (!isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &original) != 0)
    throw std::runtime_error("standard input and output must be a terminal");
  // ncurses is told the terminal's size within bounds: at the start through
  // LINES and COLUMNS, which it takes over the terminal's own report (and
  // which get their old values back at once), later by FollowTerminalSize
  // on each SIGWINCH, which is the program's own so that ncurses never
  // reads the size itself.
  CatchWindowChanges();
  if (!TerminalTypeUsable() || !StartNcursesBounded())
    throw std::runtime_error("TERM: this terminal type is unknown or cannot move the cursor");
  active_ = true;

  // ncurses enters the alternate screen in newterm and would leave it in
  // endwin. Empty both strings so it never switches again, and leave the
  // alternate screen at once: the program draws on the normal screen, and
  // what it leaves there stays after exit.
  const std::string leaveAlternate = Expand(Capability("rmcup"));
  const bool enteredAlternate = Capability("smcup") != nullptr;
  if (char* enter = Capability("smcup")) *enter = '\0';
  if (char* leave = Capability("rmcup")) *leave = '\0';
  // Likewise the meta mode strings: meta() below only makes ncurses keep
  // the eighth bit of input; switching xterm's meta mode (smm) would change
  // what Alt+key sends, in the shell too after exit.
  if (char* metaOn = Capability("smm")) *metaOn = '\0';
  if (char* metaOff = Capability("rmm")) *metaOff = '\0';

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  typeahead(-1);  // finish every update even when keys are waiting
  SetUpColours(monochrome);

  if (enteredAlternate) {
    doupdate();  // sends the buffered start-up output, alternate screen included
    Emit(leaveAlternate);
  }
  clearok(curscr, TRUE);  // the first paint clears the normal screen

  dynamicKeys_ = RegisterKeySequences().dynamicKeys;
  setCursorShape_ = Capability("Ss");
  resetCursorShape_ = Capability("Se");
  InstallTerminalGuard(original, RestoreSequence(BottomRow(), 0));
}

void NcursesTerminal::SetUpColours(bool monochrome) {
  colourMode_ = ColourMode::Mono;
  adapterCode_ = 1;
  if (monochrome || !has_colors()) return;
  start_color();
  assume_default_colors(7, 0);
  if (COLORS < 8) return;
  adapterCode_ = 7;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    colourMode_ = ColourMode::Sixteen;
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(SixteenColourPair(fg, bg), static_cast<short>(kAnsiOfPc[fg & 7] + (fg & 8)),
                  kAnsiOfPc[bg]);
  } else if (COLOR_PAIRS >= 64) {
    colourMode_ = ColourMode::Eight;
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (const short pair = EightColourPair(fg, bg); pair != 0)
          init_pair(pair, kAnsiOfPc[fg], kAnsiOfPc[bg]);
  }
}

NcursesTerminal::~NcursesTerminal() { Shutdown(); }

void NcursesTerminal::Shutdown(bool newLineBelow) {
  if (!active_) return;
  active_ = false;
  int row = BottomRow();
  int column = 0;
  if (newLineBelow) {
    row = std::min(LINES, kScreenRows) - 1;  // the screen's last row
  } else if (shownValid_) {
    row = shown_.cursor.row - 1;
    column = shown_.cursor.column - 1;
  }
  // ncurses' endwin would blank the bottom row and move the cursor there;
  // the guard's restore keeps the screen as the program left it.
  std::string restore = RestoreSequence(row, column);
  if (newLineBelow) restore += "\r\n";
  SetTerminalRestoreSequence(restore);
  RestoreTerminalNow();
}

// Normal attributes and colours, the usual cursor, cursor keys back in
// normal mode, and the cursor at `row`/`column` (0-based).
std::string NcursesTerminal::RestoreSequence(int row, int column) const {
  std::string bytes = Expand(Capability("sgr0"));
  bytes += Expand(Capability("op"));
  bytes += Expand(Capability("cnorm"));
  if (cursorShape_ >= 0) bytes += Expand(resetCursorShape_);
  bytes += Expand(Capability("rmkx"));
  if (const char* move = Capability("cup")) bytes += Expand(tiparm(move, row, column));
  return bytes;
}

int NcursesTerminal::AdapterCode() { return adapterCode_; }

void NcursesTerminal::Present(const ScreenImage& image) {
  image_ = image;
  haveImage_ = true;
  if (active_) Paint();
}

void NcursesTerminal::Paint() {
  if (LINES < kScreenRows || COLS < kScreenColumns) {
    PaintTooSmall();
    return;
  }
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (!shownValid_ || image_.at(row, column) != shown_.at(row, column))
        PutCell(row, column, image_.at(row, column));
  shown_ = image_;
  shownValid_ = true;
  const CursorState& cursor = image_.cursor;
  move(std::clamp(cursor.row, 1, kScreenRows) - 1,
       std::clamp(cursor.column, 1, kScreenColumns) - 1);
  refresh();
  UpdateCursor(cursor);
}

void NcursesTerminal::PaintTooSmall() {
  erase();
  const int width = std::min(COLS, static_cast<int>(kTooSmallMessage.size()));
  if (LINES > 0 && width > 0)
    mvaddnstr(LINES / 2, (COLS - width) / 2, kTooSmallMessage.data(), width);
  refresh();
  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
  }
  shownValid_ = false;
}

void NcursesTerminal::PutCell(int row, int column, const Cell& cell) {
  const int fg = cell.attr & 0x0F;
  const int bg = (cell.attr >> 4) & 0x07;
  attr_t attributes = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (colourMode_) {
    case ColourMode::Sixteen:
      pair = SixteenColourPair(fg, bg);
      break;
    case ColourMode::Eight:
      pair = EightColourPair(fg & 7, bg);
      if (fg & 8) attributes |= A_BOLD;
      break;
    case ColourMode::Mono:  // as a monochrome adapter shows the attribute
      if (bg == 7) attributes |= A_REVERSE;
      if (fg & 8) attributes |= A_BOLD;
      if ((fg & 7) == 1) attributes |= A_UNDERLINE;
      break;
  }
  const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t character;
  setcchar(&character, text, attributes, pair, nullptr);
  mvadd_wch(row - 1, column - 1, &character);
}

// Visibility through curs_set, then the shape through Ss: an underline
// for a shape of at most two scan lines, a block for a taller one (no
// terminal draws a half block). curs_set may reset the shape's blinking,
// so the shape is sent again whenever the cursor reappears.
void NcursesTerminal::UpdateCursor(const CursorState& cursor) {
  const int visibility = cursor.visible ? 1 : 0;
  bool reappeared = false;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    reappeared = visibility == 1;
    cursorVisibility_ = visibility;
  }
  if (visibility == 0 || setCursorShape_ == nullptr) return;
  const int shape = cursor.stop - cursor.start < 2 ? 3 : 1;  // blinking underline / block
  if (shape == cursorShape_ && !reappeared) return;
  // The restore bytes learn Se before the first shape goes out, so that a
  // signal between the two still resets the shape.
  if (cursorShape_ < 0) {
    cursorShape_ = shape;
    SetTerminalRestoreSequence(RestoreSequence(BottomRow(), 0));
  }
  cursorShape_ = shape;
  Emit(Expand(tiparm(setCursorShape_, shape)));
}

// After a resize: forget what the terminal shows and draw it all again.
void NcursesTerminal::Repaint() {
  clear();
  shownValid_ = false;
  if (haveImage_)
    Paint();
  else
    refresh();
  SetTerminalRestoreSequence(RestoreSequence(BottomRow(), 0));
}

// Starts ncurses (newterm) with the terminal's size bounded: LINES and
// COLUMNS hold the bounded size for the start, as ncurses takes them over
// the terminal's report, and get their old values back after it. False
// when ncurses does not start.
bool NcursesTerminal::StartNcursesBounded() {
  int height = 0;
  int width = 0;
  ReportedSize(height, width);
  terminalRows_ = height;
  const char* const names[2] = {"LINES", "COLUMNS"};
  const int bounded[2] = {std::min(height, kMostRows), std::min(width, kMostColumns)};
  std::optional<std::string> before[2];
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(names[i])) before[i] = value;
    if (bounded[i] > 0) setenv(names[i], std::to_string(bounded[i]).c_str(), 1);
  }
  const bool started = newterm(nullptr, stdout, stdin) != nullptr;
  for (int i = 0; i < 2; ++i) {
    if (before[i])
      setenv(names[i], before[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
  return started;
}

// The terminal's size as it reports it now; 0 where it says nothing. The
// environment's LINES and COLUMNS count only where the terminal reports
// no size: an exported value that went stale would otherwise hold the
// screen at one size through every resize.
void NcursesTerminal::ReportedSize(int& height, int& width) {
  struct winsize size {};
  height = 0;
  width = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    height = size.ws_row;
    width = size.ws_col;
  }
  if (height == 0) height = EnvironmentSize("LINES");
  if (width == 0) width = EnvironmentSize("COLUMNS");
}

// Tells ncurses the terminal's size as it reports it now, each bounded by
// kMostRows and kMostColumns; where the terminal says nothing, ncurses
// keeps the size it has.
void NcursesTerminal::FollowTerminalSize() {
  int height = 0;
  int width = 0;
  ReportedSize(height, width);
  terminalRows_ = height;
  height = height > 0 ? std::min(height, kMostRows) : LINES;
  width = width > 0 ? std::min(width, kMostColumns) : COLS;
  if (height != LINES || width != COLS) resize_term(height, width);
}

// The terminal's last row (0-based), where the shell's prompt comes back.
int NcursesTerminal::BottomRow() const { return (terminalRows_ > 0 ? terminalRows_ : LINES) - 1; }

std::optional<Key> NcursesTerminal::ReadInput(Clock& clock, Tick deadline) {
  const bool endless = deadline == kNoDeadline;
  if (!active_) {                // after Shutdown: no keys, but the wait is kept
    if (endless) EndOnHangUp();  // no key can ever end it
    clock.SleepUntil(deadline);
    return std::nullopt;
  }
  for (;;) {
    if (gSizeChanged != 0) {
      gSizeChanged = 0;
      FollowTerminalSize();
      Repaint();
    }
    // No timeout at all when nothing timed ends the wait: the program then
    // sleeps until a key or a resize comes, without waking once a tick.
    const int waitMs = endless ? -1 : MillisecondsUntil(clock, deadline);
    wtimeout(stdscr, waitMs);
    const auto started = std::chrono::steady_clock::now();
    wint_t value = 0;
    const int status = wget_wch(stdscr, &value);
    if (status == ERR) {
      if (waitMs == 0) return std::nullopt;
      if (endless) {
        // A read without a timeout returns nothing only at the end of
        // input, on a read error or when a signal broke it off.
        if (TerminalGone()) EndOnHangUp();
        clock.SleepUntil(clock.Ticks() + 1);  // whatever it was, it cannot spin
        continue;
      }
      // An error long before the timeout is end of input or a read error
      // when stdin has hung up; Shutdown (from main) restores the terminal.
      const auto waited = std::chrono::steady_clock::now() - started;
      if (waited * 2 < std::chrono::milliseconds(waitMs) && TerminalGone()) EndOnHangUp();
      if (clock.NanosUntil(deadline) <= 0) return std::nullopt;
      continue;
    }
    if (status == KEY_CODE_YES && value == KEY_RESIZE) {
      Repaint();
      continue;
    }
    const std::optional<Key> key =
        MapNcursesInput({status == KEY_CODE_YES, static_cast<std::uint32_t>(value)}, dynamicKeys_);
    if (key) return key;
    // A key with no PC meaning: dropped; go on waiting until the deadline.
  }
}

void NcursesTerminal::Bell() {
  if (active_) beep();
}

}  // namespace vx
