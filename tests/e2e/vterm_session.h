// A program run in a real pseudo-terminal whose output is interpreted by a
// libvterm terminal emulator, so that end-to-end tests can read back what an
// operator would see: characters, colours, attributes, the cursor, bells and
// the terminal modes left behind.
//
// Everything happens on the calling thread. Output is only read while one of
// the reading calls (Pump, WaitQuiet, WaitForText, WaitUntil, WaitExit, Send)
// runs; between them the child may block on a full pty buffer, which is
// harmless. All waiting is done with poll() and bounded by the caller's limit.
// A test waits for the screen it expects (WaitForScreen), not for the
// output to pause: on a loaded machine a pause comes anywhere.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VtermSession {
 public:
  // One screen cell as read back from the emulator.
  struct Cell {
    char32_t ch = U' ';  // first code point of the cell; U+0020 when empty
    bool empty = true;   // nothing was ever written (or it was erased)
    // Colours as PC colour numbers 0..15 (0 black, 1 blue, 2 green, 3 cyan,
    // 4 red, 5 magenta, 6 brown, 7 light grey, +8 bright), or -1 when the
    // terminal colour is none of the 16 basic ones. The terminal's default
    // foreground reads as 7 and its default background as 0, as on a PC.
    // Colours are as the program set them: reverse video is not applied.
    int fg = 7;
    int bg = 0;
    bool fgDefault = true;  // SGR 39 / never set
    bool bgDefault = true;  // SGR 49 / never set
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool italic = false;
    VTermScreenCell raw{};  // everything libvterm knows about the cell
  };

  struct CursorState {
    int row = 1;  // 1-based
    int col = 1;  // 1-based
    bool visible = true;
  };

  struct ExitStatus {
    bool finished = false;  // false: still running when the wait gave up
    bool exited = false;    // ended through exit(); `code` is valid
    int code = -1;
    int signal = 0;           // ended by this signal (when !exited)
    long maxResidentKiB = 0;  // the most memory it ever held resident
    std::string ToString() const;
  };

  using Env = std::vector<std::pair<std::string, std::string>>;

  explicit VtermSession(int rows = 25, int cols = 80);
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Starts `program` (searched in PATH when it holds no '/') with `args` as
  // argv[1..], in `workdir` (the current directory when empty). The child's
  // environment is small and reproducible: PATH, HOME, TMPDIR, TERMINFO,
  // TERMINFO_DIRS and sanitizer options are inherited, TERM=xterm-256color,
  // LANG=LC_ALL=C.UTF-8 are set, then `env` adds or overrides entries. The pty
  // starts in a known cooked mode (ICANON, ECHO, ISIG, OPOST|ONLCR) at the
  // session's size. Returns false (see Error()) when the program could not be
  // started; the reason from a failed exec is reported too.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workdir = {}, const Env& env = {});
  const std::string& Error() const { return error_; }

  // Reads output for `ms` milliseconds (less if the program's side closed).
  // Returns the number of bytes received.
  std::size_t Pump(int ms);
  // Reads until no output arrived for `quietMs`; true when that happened (or
  // the output ended), false when `maxMs` passed first.
  bool WaitQuiet(int quietMs, int maxMs);
  // Reads until row `row` (1-based) contains `text` (UTF-8); false after
  // `maxMs` or when the output ended without it appearing.
  bool WaitForText(int row, const std::string& text, int maxMs);
  // Reads until `done()` holds; it is checked before reading and after every
  // chunk of output. False after `maxMs` or when the output ended first.
  bool WaitUntil(const std::function<bool()>& done, int maxMs);
  // A limit for one screen to come that even a heavily loaded machine stays
  // far within: a safety net, never a measure.
  static constexpr int kScreenWaitMs = 60000;
  // Reads until the screen is the one expected: `shows()` names all of it
  // that the next step reads or relies on, so that the wait ends on that
  // screen itself, never on a pause in the output. As WaitUntil, with the
  // generous limit by default.
  bool WaitForScreen(const std::function<bool()>& shows, int maxMs = kScreenWaitMs) {
    return WaitUntil(shows, maxMs);
  }
  // Some row shows `text` (UTF-8).
  bool ScreenHas(const std::string& text) const;
  // Reads until the program waits, for a key or for the next tick, with
  // all it wrote before that wait read: the screen it presented for the
  // wait is complete (the program presents its screen before every wait).
  // True then, or once its output ended; false after `maxMs`. What the
  // program does is read from /proc (the system call its main thread is
  // in); where that tells nothing, until its output has been quiet for
  // 300 ms instead.
  bool WaitUntilWaiting(int maxMs = kScreenWaitMs);

  // Screen read-back. Rows and columns are 1-based. Row() gives one code point
  // per cell (a blank for an empty cell or the right half of a wide one).
  std::string Row(int row) const;
  std::string Text(int row, int col, int len) const;  // `len` cells from col
  Cell CellAt(int row, int col) const;                // outside the screen: an empty cell
  CursorState Cursor() const;
  int Bells() const { return bells_; }
  bool AltScreen() const { return altScreen_; }  // alternate screen shown
  std::string ScreenDump() const;                // all rows, '\n' between
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // Input. Send() writes bytes as typed (reading output meanwhile, so neither
  // side can block the other). SendKey() types a named key the way xterm
  // does, honouring the cursor-key mode the program selected: "Esc", "Enter",
  // "Tab", "Backspace", "Up", "Down", "Left", "Right", "Home", "End", "PgUp",
  // "PgDn", "Ins", "Del", "F1".."F12", optionally prefixed by any of
  // "Shift+", "Ctrl+", "Alt+" (e.g. "Shift+F1", "Ctrl+F10", "Ctrl+Left"), or
  // a modifier with one character ("Ctrl+C", "Alt+X"). Both return false
  // when the bytes could not be written (the program's side closed) and
  // SendKey also for a name it does not know.
  bool Send(const std::string& bytes);
  bool SendKey(const std::string& name);

  // Changes the terminal size; the child receives SIGWINCH.
  void Resize(int rows, int cols);
  // Tells the child a size (pty and SIGWINCH) that the emulator does not
  // take: for sizes no emulator should hold, such as 32768 rows. The
  // emulator keeps its own rows and columns.
  void ResizeChildOnly(int rows, int cols);

  // Waits up to `maxMs` for the child to end, reading its output until the
  // pty's end of file.
  ExitStatus WaitExit(int maxMs);
  // The pty's terminal modes, read through the master side (valid on Linux
  // also after the program ended).
  std::optional<termios> SlaveModes() const;
  void Kill(int sig);
  bool Running() const { return pid_ > 0 && !status_.finished; }
  // The program's process id; -1 before it started.
  pid_t Pid() const { return pid_; }
  bool OutputEnded() const { return eof_; }
  const std::string& RawOutput() const { return raw_; }

 private:
  // One poll()+read() step waiting at most `ms`; returns bytes read, 0 on
  // timeout or end of file.
  std::size_t ReadOnce(int ms);
  void Feed(const char* data, std::size_t len);
  void FlushReplies();
  bool WriteAll(const std::string& bytes);
  void Reap(bool block);
  // What the program's main thread is doing: blocked in one of its waits,
  // running, or neither as far as /proc tells (blocked elsewhere, or no
  // answer).
  enum class Activity { Waiting, Running, Unknown };
  Activity ProgramActivity() const;
  static int ToPcColour(const VTermColor& c, const VTermState* state);

  static int OnBell(void* user);
  static int OnSetTermProp(VTermProp prop, VTermValue* val, void* user);
  static void OnOutput(const char* s, std::size_t len, void* user);

  int rows_;
  int cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  pid_t pid_ = -1;
  bool eof_ = false;
  ExitStatus status_;
  int bells_ = 0;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string raw_;
  std::string replies_;  // bytes the emulator answers or types, not yet sent
  std::string error_;
};
