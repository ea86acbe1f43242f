// The report through a real CUPS scheduler: a private cupsd of the test's
// own (configuration, spool, logs and a socket file in a temporary
// directory), a raw queue whose device is a loopback TCP listener of the
// test, and the real printer adapter. The bytes that reach the listener
// must be the report, byte for byte. Where no cupsd can run, the tests
// that need one are skipped with the reason.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "listings/printed_report.h"
#include "platform/printer_adapters.h"
#include "shell/program_state.h"
#include "tests/unit/expected_report.h"
#include "tests/unit/fixture.h"
#include "tests/unit/temp_drive.h"
#include "ui/printer_port.h"

namespace vx::test {
namespace {

using namespace report;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

void Pause(int milliseconds) {
  const timespec pause{0, milliseconds * 1000L * 1000L};
  nanosleep(&pause, nullptr);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Tail(const std::string& text, std::size_t n = 3000) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

// Sets an environment variable for the life of the value, then puts the
// old value back; libcups is told to read its server setting again.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
    cupsSetServer(nullptr);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
    cupsSetServer(nullptr);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Waits for a child, at most until `deadline`; then kills its process
// group. Returns its exit status, or -1 when it had to be killed.
int WaitBounded(pid_t pid, SteadyClock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (SteadyClock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    Pause(20);
  }
}

// Starts a program in a process group of its own, its output appended to
// `log`. Everything the child needs is made before the fork: the listener
// thread may hold the allocator's lock at that moment.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  const int none = open("/dev/null", O_RDONLY);
  if (none >= 0) dup2(none, 0);
  execv(args[0], args.data());
  _exit(127);
}

// A cupsd of the test's own, listening only on a socket file.
class PrivateCups {
 public:
  ~PrivateCups() {
    Stop();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  bool Start(std::string& why) {
    char pattern[] = "/tmp/vx-cups-XXXXXX";
    if (!mkdtemp(pattern)) return Fail(why, "no temporary directory");
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // the scheduler's own user walks through it
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "logs"}) {
      const std::string path = dir_ + "/" + sub;
      mkdir(path.c_str(), 0755);
      chmod(path.c_str(), 0755);
    }
    socket_ = dir_ + "/cups.sock";

    // As root the scheduler runs its backends as lp; otherwise as us.
    std::string user = "lp", groupName = "lp", systemGroup = "root";
    if (geteuid() != 0 || !getpwnam("lp") || !getgrnam("lp")) {
      const passwd* me = getpwuid(geteuid());
      const group* mine = me ? getgrgid(me->pw_gid) : nullptr;
      if (!me || !mine) return Fail(why, "the current user has no name");
      user = me->pw_name;
      groupName = mine->gr_name;
    }

    std::ofstream(dir_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                             << "LogLevel debug\n"
                                                "Browsing No\n"
                                                "BrowseLocalProtocols none\n"
                                                "WebInterface No\n"
                                                "DefaultAuthType None\n"
                                                "ErrorPolicy abort-job\n"
                                                "<Location />\n"
                                                "  Order allow,deny\n"
                                                "  Allow all\n"
                                                "</Location>\n"
                                                "<Policy default>\n"
                                                "  <Limit All>\n"
                                                "    Order deny,allow\n"
                                                "  </Limit>\n"
                                                "</Policy>\n";
    std::ofstream(dir_ + "/conf/cups-files.conf")
        << "User " << user << "\nGroup " << groupName << "\nSystemGroup " << systemGroup << "\n"
        << "ServerRoot " << dir_ << "/conf\n"
        << "RequestRoot " << dir_ << "/spool\n"
        << "CacheDir " << dir_ << "/cache\n"
        << "StateDir " << dir_ << "/state\n"
        << "TempDir " << dir_ << "/tmp\n"
        << "ErrorLog " << dir_ << "/logs/error_log\n"
        << "AccessLog " << dir_ << "/logs/access_log\n"
        << "PageLog " << dir_ << "/logs/page_log\n"
        << "Printcap " << dir_ << "/state/printcap\n"
        << "ServerBin /usr/lib/cups\n"
        << "DataDir /usr/share/cups\n"
        << "DocumentRoot /usr/share/cups/doc-root\n";

    pid_ =
        Spawn({kCupsd, "-f", "-c", dir_ + "/conf/cupsd.conf", "-s", dir_ + "/conf/cups-files.conf"},
              dir_ + "/logs/cupsd.out");
    if (pid_ < 0) return Fail(why, "fork failed");
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::seconds(15);
    while (SteadyClock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return Fail(why, "cupsd ended at once:\n" + Log());
      }
      if (Answers()) return true;
      Pause(50);
    }
    return Fail(why, "cupsd did not answer on its socket within 15 seconds:\n" + Log());
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (WaitBounded(pid_, SteadyClock::now() + std::chrono::seconds(5)) < 0) kill(-pid_, SIGKILL);
    pid_ = -1;
  }

  // lpadmin and the other client commands, against this scheduler only.
  int Command(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), {program, "-h", socket_});
    const pid_t pid = Spawn(args, dir_ + "/logs/commands.out");
    if (pid < 0) return -1;
    return WaitBounded(pid, SteadyClock::now() + std::chrono::seconds(30));
  }

  const std::string& Socket() const { return socket_; }
  std::string Log() const {
    return Tail(ReadFile(dir_ + "/logs/cupsd.out") + ReadFile(dir_ + "/logs/commands.out") +
                ReadFile(dir_ + "/logs/error_log"));
  }

 private:
  bool Answers() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }
  static bool Fail(std::string& why, const std::string& reason) {
    why = reason;
    return false;
  }

  std::string dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

// The printer at the end of the raw queue: a TCP listener on 127.0.0.1
// that keeps what each connection sends until it closes.
class LoopbackListener {
 public:
  ~LoopbackListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }

  bool Start() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return false;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  int Port() const { return port_; }

  // The bytes of the next connection that has ended, waiting at most
  // `seconds` for it.
  std::optional<std::string> NextDocument(int seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(seconds),
                           [this] { return !documents_.empty(); }))
      return std::nullopt;
    std::string document = std::move(documents_.front());
    documents_.pop_front();
    return document;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::string bytes;
      char buffer[65536];
      while (!stop_) {
        pollfd c{connection, POLLIN, 0};
        if (poll(&c, 1, 100) <= 0) continue;
        const ssize_t n = read(connection, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
      }
      close(connection);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        documents_.push_back(std::move(bytes));
      }
      arrived_.notify_all();
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> documents_;
};

class CupsPrintTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0)
      GTEST_SKIP() << "CUPS is not installed here (" << kCupsd << ", " << kLpadmin
                   << "); scripts/deps.sh installs it";
    std::string why;
    if (!cups.Start(why)) GTEST_SKIP() << "a private cupsd cannot run here: " << why;
    ASSERT_TRUE(device.Start());
    const std::string uri =
        "socket://127.0.0.1:" + std::to_string(device.Port()) + "/?waiteof=false";
    ASSERT_EQ(cups.Command(kLpadmin, {"-p", "VXQ", "-E", "-v", uri, "-m", "raw"}), 0) << cups.Log();
    server = std::make_unique<ScopedEnv>("CUPS_SERVER", cups.Socket().c_str());
    drive.Write("VX.CFG", "D:\\USERS\r\n");
  }
  void TearDown() override {
    InstallPlatform({});
    server.reset();
    ProgramTest::TearDown();
  }

  // The report of `users` through the menu entry, on the printer that
  // VX_PRINTER names, as the program chooses it at start-up.
  void PrintThrough(const char* setting, const std::vector<User>& users) {
    ScopedEnv chosen("VX_PRINTER", setting);
    std::unique_ptr<Printer> printer = ChoosePrinter(std::getenv("VX_PRINTER"));
    InstallPlatform({&terminal, &clock, &speaker, printer.get()});
    std::string bytes;
    for (const User& u : users) bytes += Record(u);
    drive.Write("USERS", bytes);
    terminal.Type(CharKey(13), clock.Ticks() + 1);  // the confirmation
    PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
    InstallPlatform({&terminal, &clock, &speaker});
  }

  PrivateCups cups;
  LoopbackListener device;
  std::unique_ptr<ScopedEnv> server;
  TempDrive drive;
};

TEST_F(CupsPrintTest, ReportReachesTheRawQueueByteForByte) {
  std::vector<User> users = NumberedUsers(58);
  users[3].name =
      std::string("\xb0\xe1 \x1b[2J", 7);  // CP437 and control bytes go through unchanged
  PrintThrough("cups:VXQ", users);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{});  // ready at once: no warning
  const std::optional<std::string> received = device.NextDocument(60);
  ASSERT_TRUE(received.has_value()) << "nothing reached the queue's device\n" << cups.Log();
  EXPECT_EQ(*received, Heading() + UserLines(users, 0, 57) + EmptyLines(2) + Footer(1) + Heading() +
                           UserLine(users[57]) + BlankLines(56) + Footer(2));
}

TEST_F(CupsPrintTest, DefaultDestinationTakesTheReportWhenOneIsSet) {
  ScopedEnv noLpdest("LPDEST", nullptr);
  ScopedEnv noPrinter("PRINTER", nullptr);
  ASSERT_EQ(cups.Command(kLpadmin, {"-d", "VXQ"}), 0) << cups.Log();
  const std::vector<User> users = NumberedUsers(1);
  PrintThrough("cups", users);
  const std::optional<std::string> received = device.NextDocument(60);
  ASSERT_TRUE(received.has_value()) << cups.Log();
  EXPECT_EQ(*received, Heading() + UserLine(users[0]) + BlankLines(56) + Footer(1));
}

TEST_F(CupsPrintTest, ReadyOnlyWhileTheQueueExistsIsNotStoppedAndAcceptsJobs) {
  std::unique_ptr<Printer> queue = MakeCupsPrinter("VXQ");
  EXPECT_TRUE(queue->Ready());

  std::unique_ptr<Printer> missing = MakeCupsPrinter("NOSUCHQUEUE");
  EXPECT_FALSE(missing->Ready());
  EXPECT_EQ(missing->ErrorNumber(), 68);

  ASSERT_EQ(cups.Command("/usr/sbin/cupsdisable", {"VXQ"}), 0) << cups.Log();
  EXPECT_FALSE(queue->Ready());  // printer-state 5
  EXPECT_EQ(queue->ErrorNumber(), 71);
  ASSERT_EQ(cups.Command("/usr/sbin/cupsenable", {"VXQ"}), 0) << cups.Log();
  EXPECT_TRUE(queue->Ready());

  ASSERT_EQ(cups.Command("/usr/sbin/cupsreject", {"VXQ"}), 0) << cups.Log();
  EXPECT_FALSE(queue->Ready());
  EXPECT_FALSE(queue->BeginReport());
  ASSERT_EQ(cups.Command("/usr/sbin/cupsaccept", {"VXQ"}), 0) << cups.Log();
  EXPECT_TRUE(queue->Ready());
}

TEST_F(CupsPrintTest, NotReadyQueueKeepsTheWarningUpAndEscPrintsNothing) {
  ASSERT_EQ(cups.Command("/usr/sbin/cupsreject", {"VXQ"}), 0) << cups.Log();
  std::unique_ptr<Printer> printer = ChoosePrinter("cups:VXQ");
  InstallPlatform({&terminal, &clock, &speaker, printer.get()});
  terminal.Type(CharKey(27), 1000);
  PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// Needs no scheduler: a server that is not there answers not ready at
// once, and no report can begin.
TEST(CupsPrintNoServer, AbsentServerIsNotReady) {
  char pattern[] = "/tmp/vx-nocups-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string socketPath = std::string(pattern) + "/no.sock";
  {
    ScopedEnv server("CUPS_SERVER", socketPath.c_str());
    std::unique_ptr<Printer> printer = ChoosePrinter("cups:VXQ");
    EXPECT_FALSE(printer->Ready());
    EXPECT_EQ(printer->ErrorNumber(), 68);
    EXPECT_FALSE(printer->BeginReport());
    EXPECT_FALSE(printer->WriteBytes("x"));
    EXPECT_FALSE(printer->EndReport());
  }
  rmdir(pattern);
}

}  // namespace
}  // namespace vx::test
