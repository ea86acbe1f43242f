#include "vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up so that a wait never turns
// into a run of zero-length polls; 0 once it has passed.
int MsUntil(Clock::time_point deadline) {
  auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes `s` when it is exactly one UTF-8 code point.
std::optional<char32_t> SingleCodePoint(const std::string& s) {
  if (s.empty()) return std::nullopt;
  auto b = static_cast<unsigned char>(s[0]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || s.size() != len) return std::nullopt;
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t i = 1; i < len; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c >> 6) != 2) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

// The ANSI colour order (black, red, green, yellow, blue, magenta, cyan,
// white) to the PC order (black, blue, green, cyan, red, magenta, brown,
// light grey). The table is its own inverse.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cooked terminal as a login shell leaves it, so that a test can tell
// whether the program put every mode back.
termios CookedModes() {
  termios t{};
  t.c_iflag = BRKINT | ICRNL | IXON | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | HUPCL;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  t.c_cc[VINTR] = 003;
  t.c_cc[VQUIT] = 034;
  t.c_cc[VERASE] = 0177;
  t.c_cc[VKILL] = 025;
  t.c_cc[VEOF] = 004;
  t.c_cc[VTIME] = 0;
  t.c_cc[VMIN] = 1;
  t.c_cc[VSTART] = 021;
  t.c_cc[VSTOP] = 023;
  t.c_cc[VSUSP] = 032;
  t.c_cc[VREPRINT] = 022;
  t.c_cc[VWERASE] = 027;
  t.c_cc[VLNEXT] = 026;
  t.c_cc[VDISCARD] = 017;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

// Written by the child to the parent through a close-on-exec pipe when it
// cannot run the program; an exec that succeeds closes the pipe silently.
struct ChildFailure {
  int stage;  // 1 chdir, 2 exec
  int err;
};

}  // namespace

std::string VtermSession::ExitStatus::ToString() const {
  if (!finished) return "still running";
  if (exited) return "exit code " + std::to_string(code);
  const char* name = strsignal(signal);
  return "killed by signal " + std::to_string(signal) + " (" + (name ? name : "?") + ")";
}

VtermSession::VtermSession(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermSession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  callbacks_.bell = &VtermSession::OnBell;
  callbacks_.settermprop = &VtermSession::OnSetTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermSession::~VtermSession() {
  if (Running()) {
    // The child leads its own session and process group: take the whole
    // group, then collect the child. SIGKILL cannot be caught, so the wait
    // ends.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

bool VtermSession::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workdir, const Env& env) {
  if (pid_ > 0) {
    error_ = "a program was already started in this session";
    return false;
  }

  // Everything the child needs is built before fork(), so that the child only
  // makes async-signal-safe calls.
  std::vector<std::string> envStrings;
  for (const char* name : {"PATH", "HOME", "TMPDIR", "TERMINFO", "TERMINFO_DIRS", "ASAN_OPTIONS",
                           "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + v);
  }
  Env merged = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  for (const auto& [k, v] : env) {
    auto it =
        std::find_if(merged.begin(), merged.end(), [&](const auto& e) { return e.first == k; });
    if (it != merged.end())
      it->second = v;
    else
      merged.emplace_back(k, v);
  }
  for (const auto& [k, v] : merged) {
    auto it = std::find_if(envStrings.begin(), envStrings.end(), [&](const std::string& e) {
      return e.compare(0, k.size() + 1, k + "=") == 0;
    });
    if (it != envStrings.end())
      *it = k + "=" + v;
    else
      envStrings.push_back(k + "=" + v);
  }
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings;
  argStrings.push_back(program);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error_ = std::string("pipe2: ") + std::strerror(errno);
    return false;
  }

  termios modes = CookedModes();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);

  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &modes, &size);
  if (pid < 0) {
    error_ = std::string("forkpty: ") + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    // Child: undo what the test process may have changed that survives exec
    // (ignored signals, the signal mask), then run the program.
    close(report[0]);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ChildFailure failure{0, 0};
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) {
      failure = {1, errno};
    } else {
      execvpe(argv[0], argv.data(), envp.data());
      failure = {2, errno};
    }
    ssize_t ignored = write(report[1], &failure, sizeof failure);
    (void)ignored;
    _exit(127);
  }

  close(report[1]);
  master_ = master;
  pid_ = pid;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  // Blocks until the child has either exec'd (the pipe closes) or failed.
  ChildFailure failure{0, 0};
  ssize_t got;
  do {
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    error_ = std::string(failure.stage == 1 ? "chdir " + workdir : "exec " + program) + ": " +
             std::strerror(failure.err);
    Reap(true);
    return false;
  }
  return true;
}

std::size_t VtermSession::ReadOnce(int ms) {
  if (master_ < 0 || eof_) return 0;
  pollfd p{master_, POLLIN, 0};
  int ready = poll(&p, 1, std::max(ms, 0));
  if (ready <= 0) return 0;  // timeout or EINTR: the caller's loop decides
  char buf[65536];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n > 0) {
    Feed(buf, static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
  }
  // Linux reports EIO on the master once every slave descriptor is closed
  // and the buffered output has been read.
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) eof_ = true;
  return 0;
}

void VtermSession::Feed(const char* data, std::size_t len) {
  raw_.append(data, len);
  vterm_input_write(vt_, data, len);
  FlushReplies();
}

void VtermSession::FlushReplies() {
  // Answers to queries and typed keys are small; a short bounded wait for
  // room in the pty is enough, and no output is read here so that feeding
  // the emulator never re-enters itself.
  std::size_t done = 0;
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (done < replies_.size() && master_ >= 0 && !eof_) {
    ssize_t n = write(master_, replies_.data() + done, replies_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    pollfd p{master_, POLLOUT, 0};
    if (poll(&p, 1, MsUntil(deadline)) == 0) break;
  }
  replies_.clear();
}

bool VtermSession::WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (done < bytes.size()) {
    if (master_ < 0 || eof_) return false;
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    // The child's input is full: read its output meanwhile, since it may be
    // blocked writing to us.
    int left = MsUntil(deadline);
    if (left == 0) return false;
    pollfd p{master_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, left) > 0 && (p.revents & (POLLIN | POLLHUP))) ReadOnce(0);
  }
  return true;
}

void VtermSession::Reap(bool block) {
  if (pid_ <= 0 || status_.finished) return;
  int st = 0;
  struct rusage usage {};
  pid_t r;
  do {
    r = wait4(pid_, &st, block ? 0 : WNOHANG, &usage);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  status_.finished = true;
  status_.maxResidentKiB = usage.ru_maxrss;
  if (WIFEXITED(st)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    status_.signal = WTERMSIG(st);
  }
}

std::size_t VtermSession::Pump(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  std::size_t total = 0;
  while (!eof_) {
    int left = MsUntil(deadline);
    if (left == 0) break;
    total += ReadOnce(left);
  }
  return total;
}

bool VtermSession::WaitQuiet(int quietMs, int maxMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
  auto quiet = std::chrono::milliseconds(quietMs);
  auto last = Clock::now();
  while (true) {
    if (eof_) return true;
    auto now = Clock::now();
    if (now - last >= quiet) return true;
    if (now >= deadline) return false;
    int wait = std::min(MsUntil(last + quiet), MsUntil(deadline));
    if (ReadOnce(std::max(wait, 1)) > 0) last = Clock::now();
  }
}

bool VtermSession::WaitUntil(const std::function<bool()>& done, int maxMs) {
  if (done()) return true;
  auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
  while (!eof_) {
    int left = MsUntil(deadline);
    if (left == 0) return false;
    if (ReadOnce(left) > 0 && done()) return true;
  }
  return done();
}

bool VtermSession::ScreenHas(const std::string& text) const {
  for (int row = 1; row <= rows_; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}

VtermSession::Activity VtermSession::ProgramActivity() const {
  if (pid_ <= 0) return Activity::Unknown;
  // The program is the one process at the end of the line of children
  // (vx itself, or vx under a tracer that started it).
  pid_t program = pid_;
  for (int depth = 0; depth < 8; ++depth) {
    const std::string id = std::to_string(program);
    std::ifstream children("/proc/" + id + "/task/" + id + "/children");
    pid_t child = 0, another = 0;
    if (!(children >> child) || (children >> another)) break;
    program = child;
  }
  std::ifstream in("/proc/" + std::to_string(program) + "/syscall");
  std::string number;
  if (!(in >> number)) return Activity::Unknown;
  if (number == "running") return Activity::Running;
  long call = -1;
  try {
    call = std::stol(number);
  } catch (...) {
    return Activity::Unknown;
  }
  std::string args[6];
  for (std::string& arg : args) in >> arg;
    // The program's waits: for a key, poll with a timeout (a zero timeout
    // only looks), ppoll or select, or a read of the terminal; for the next
    // tick, a sleep.
#ifdef SYS_poll
  if (call == SYS_poll) return args[2] != "0x0" ? Activity::Waiting : Activity::Running;
#endif
#ifdef SYS_select
  if (call == SYS_select) return Activity::Waiting;
#endif
  if (call == SYS_ppoll || call == SYS_pselect6 || call == SYS_read ||
      call == SYS_clock_nanosleep || call == SYS_nanosleep)
    return Activity::Waiting;
  return Activity::Unknown;  // blocked in something else: a write, a lock, ...
}

bool VtermSession::WaitUntilWaiting(int maxMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
  auto lastOutput = Clock::now();
  while (!eof_) {
    const Activity activity = ProgramActivity();
    // Whatever the program wrote before it began to wait is in the pty by
    // now: read all of it. Bytes found mean it may have gone on since.
    std::size_t got = 0;
    while (std::size_t n = ReadOnce(0)) got += n;
    if (got > 0) lastOutput = Clock::now();
    if (activity == Activity::Waiting && got == 0) return true;
    // Where the system does not tell, a pause in the output has to do.
    if (activity == Activity::Unknown &&
        Clock::now() - lastOutput >= std::chrono::milliseconds(300))
      return true;
    const int left = MsUntil(deadline);
    if (left == 0) return false;
    if (got == 0) ReadOnce(std::min(left, 5));
  }
  return true;
}

bool VtermSession::WaitForText(int row, const std::string& text, int maxMs) {
  return WaitUntil([&] { return Row(row).find(text) != std::string::npos; }, maxMs);
}

VtermSession::Cell VtermSession::CellAt(int row, int col) const {
  Cell out;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return out;
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  out.raw = c;
  // 0 marks a cell never written; all ones marks the right half of a wide
  // character.
  out.empty = c.chars[0] == 0 || c.chars[0] == static_cast<uint32_t>(-1);
  out.ch = out.empty ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
  out.bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  out.fg = out.fgDefault ? 7 : ToPcColour(c.fg, state_);
  out.bg = out.bgDefault ? 0 : ToPcColour(c.bg, state_);
  out.bold = c.attrs.bold;
  out.underline = c.attrs.underline != 0;
  out.reverse = c.attrs.reverse;
  out.blink = c.attrs.blink;
  out.italic = c.attrs.italic;
  return out;
}

int VtermSession::ToPcColour(const VTermColor& c, const VTermState* state) {
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    int idx = c.indexed.idx;
    return idx < 16 ? kAnsiToPc[idx & 7] + (idx & 8) : -1;
  }
  // A direct colour counts when it is exactly one of the 16 palette entries.
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_state_get_palette_color(state, i, &p);
    vterm_state_convert_color_to_rgb(state, &p);
    if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue)
      return kAnsiToPc[i & 7] + (i & 8);
  }
  return -1;
}

std::string VtermSession::Row(int row) const { return Text(row, 1, cols_); }

std::string VtermSession::Text(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len && c <= cols_; ++c) AppendUtf8(out, CellAt(row, c).ch);
  return out;
}

VtermSession::CursorState VtermSession::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return CursorState{pos.row + 1, pos.col + 1, cursorVisible_};
}

std::string VtermSession::ScreenDump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) out += '\n';
    out += Row(r);
  }
  return out;
}

bool VtermSession::Send(const std::string& bytes) { return WriteAll(bytes); }

bool VtermSession::SendKey(const std::string& name) {
  int mod = VTERM_MOD_NONE;
  std::string base = name;
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, bit] : {std::pair<const char*, int>{"Shift+", VTERM_MOD_SHIFT},
                               {"Ctrl+", VTERM_MOD_CTRL},
                               {"Alt+", VTERM_MOD_ALT}}) {
      std::string p = prefix;
      if (base.size() > p.size() && StartsWithNoCase(base, p)) {
        mod |= bit;
        base.erase(0, p.size());
        more = true;
      }
    }
  }

  static const std::pair<const char*, VTermKey> kNamed[] = {
      {"Esc", VTERM_KEY_ESCAPE},
      {"Escape", VTERM_KEY_ESCAPE},
      {"Enter", VTERM_KEY_ENTER},
      {"Tab", VTERM_KEY_TAB},
      {"Backspace", VTERM_KEY_BACKSPACE},
      {"Up", VTERM_KEY_UP},
      {"Down", VTERM_KEY_DOWN},
      {"Left", VTERM_KEY_LEFT},
      {"Right", VTERM_KEY_RIGHT},
      {"Home", VTERM_KEY_HOME},
      {"End", VTERM_KEY_END},
      {"PgUp", VTERM_KEY_PAGEUP},
      {"PgDn", VTERM_KEY_PAGEDOWN},
      {"Ins", VTERM_KEY_INS},
      {"Del", VTERM_KEY_DEL},
  };
  std::optional<VTermKey> key;
  for (const auto& [n, k] : kNamed) {
    if (EqualsNoCase(base, n)) key = k;
  }
  if (!key && base.size() >= 2 && (base[0] == 'F' || base[0] == 'f')) {
    char* end = nullptr;
    long n = std::strtol(base.c_str() + 1, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 12) key = static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
  }

  if (key) {
    // libvterm encodes keys as xterm does, including the cursor-key mode
    // (ESC [ A or ESC O A) that the program selected; the bytes arrive
    // through the output callback.
    vterm_keyboard_key(vt_, *key, static_cast<VTermModifier>(mod));
    std::string bytes;
    bytes.swap(replies_);
    return WriteAll(bytes);
  }

  // A modified character: Ctrl gives the control code, Alt an ESC prefix.
  auto cp = SingleCodePoint(base);
  if (!cp || mod == VTERM_MOD_NONE) return false;
  char32_t c = *cp;
  std::string bytes;
  if (mod & VTERM_MOD_ALT) bytes += '\x1b';
  if (mod & VTERM_MOD_CTRL) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c < '@' || c > '_') return false;  // no control code for it
    bytes += static_cast<char>(c & 0x1F);
  } else {
    AppendUtf8(bytes, c);
  }
  return WriteAll(bytes);
}

void VtermSession::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  ResizeChildOnly(rows, cols);
  vterm_set_size(vt_, rows, cols);
}

void VtermSession::ResizeChildOnly(int rows, int cols) {
  if (master_ < 0) return;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

VtermSession::ExitStatus VtermSession::WaitExit(int maxMs) {
  if (pid_ <= 0) return status_;
  auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
  std::optional<Clock::time_point> endedAt;
  while (true) {
    Reap(false);
    if (status_.finished && !endedAt) endedAt = Clock::now();
    if (status_.finished && eof_) break;
    int left = MsUntil(deadline);
    if (left == 0) break;
    if (!eof_) {
      // The child's exit closes the slave, which ends the output; a slice
      // keeps checking the child in case something else holds the slave.
      std::size_t n = ReadOnce(std::min(left, 50));
      // Output that stays open after the child ended belongs to someone
      // else; stop after it has been quiet for a moment.
      if (n == 0 && endedAt && Clock::now() - *endedAt > std::chrono::milliseconds(500)) break;
    } else {
      // The output ended but the child still runs (it closed its terminal):
      // wait for it in short sleeps.
      timespec ts{0, 20 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
  }
  return status_;
}

std::optional<termios> VtermSession::SlaveModes() const {
  if (master_ < 0) return std::nullopt;
  termios t{};
  if (tcgetattr(master_, &t) != 0) return std::nullopt;
  return t;
}

void VtermSession::Kill(int sig) {
  if (Running()) kill(pid_, sig);
}

int VtermSession::OnBell(void* user) {
  ++static_cast<VtermSession*>(user)->bells_;
  return 1;
}

int VtermSession::OnSetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<VtermSession*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean;
  return 1;
}

void VtermSession::OnOutput(const char* s, std::size_t len, void* user) {
  static_cast<VtermSession*>(user)->replies_.append(s, len);
}
