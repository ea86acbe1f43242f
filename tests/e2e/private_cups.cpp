/*
 * Starts child programs in process groups of their own with a time limit, and builds on that a
 * cupsd confined to a temporary directory. PrivateCups::Start has to come first, because Command,
 * JobTitles and Log work through the directory and socket path it sets. The silent server and the
 * printer listener each run a thread that polls in short steps and watches an atomic stop flag;
 * their destructors set the flag, join, and only then close the listening socket. Finished
 * documents pass from the printer's thread to the test through a queue under a mutex.
 */
#include "private_cups.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace cups_test {

namespace {

// The whole pause goes into the nanosecond field, which has to stay below one billion, so the
// argument must be under 1000: 50 becomes 50,000,000.
void Pause(int milliseconds) {
  const timespec pause{0, milliseconds * 1000L * 1000L};
  nanosleep(&pause, nullptr);
}

// Keeps the end of a long text, where the latest messages are: of 5000 bytes the default returns
// those from offset 2000 on.
std::string Tail(const std::string& text, std::size_t n = 3000) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

// Waits for a child, at most until `deadline`; then kills its process
// group. Returns its exit status, or -1 when it had to be killed.
int WaitBounded(pid_t pid, SteadyClock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // A child that a signal ended also gives -1, so callers cannot tell that from a timeout.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (SteadyClock::now() >= deadline) {
      // The negative number addresses the whole group, so helpers the child started go too. The
      // blocking wait after it collects the child and leaves no zombie.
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
  // The pointers refer to the strings in argv, which outlive the fork, and execv needs the null
  // pointer at the end.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The group takes the child's pid as its number, which is what lets the kill(-pid) calls reach
  // it.
  setpgid(0, 0);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  // A program that asks for input reads end of file at once instead of waiting on the test's
  // terminal.
  const int none = open("/dev/null", O_RDONLY);
  if (none >= 0) dup2(none, 0);
  execv(args[0], args.data());
  // Reached only when execv failed. _exit skips the exit handlers and buffered output copied from
  // the parent; the caller sees 127 as an ordinary exit status.
  _exit(127);
}

bool Fail(std::string& why, const std::string& reason) {
  why = reason;
  return false;
}

}  // namespace

// A file that cannot be opened reads as an empty string, so Log works even before some of the logs
// exist.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // An unset variable leaves old_ without a value, which differs from one set to an empty string;
  // the destructor needs this to choose between setting and unsetting.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
  cupsSetServer(nullptr);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
  cupsSetServer(nullptr);
}

int RunProgram(const std::vector<std::string>& argv, const std::string& log, int seconds) {
  const pid_t pid = Spawn(argv, log);
  if (pid < 0) return -1;
  return WaitBounded(pid, SteadyClock::now() + std::chrono::seconds(seconds));
}

// ---- the scheduler ----

PrivateCups::~PrivateCups() {
  // The scheduler has to be gone before its directory is removed, as it keeps its spool and logs
  // there.
  Stop();
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

bool PrivateCups::Start(std::string& why) {
  char pattern[] = "/tmp/vx-cups-XXXXXX";
  if (!mkdtemp(pattern)) return Fail(why, "no temporary directory");
  dir_ = pattern;
  // mkdtemp creates the directory for its owner alone.
  chmod(dir_.c_str(), 0755);  // the scheduler's own user walks through it
  for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "logs"}) {
    const std::string path = dir_ + "/" + sub;
    mkdir(path.c_str(), 0755);
    // The umask can take bits away from mkdir's mode but not from chmod's.
    chmod(path.c_str(), 0755);
  }
  // The filters of a driver queue run as the scheduler's user and make
  // their temporary files here.
  chmod((dir_ + "/tmp").c_str(), 01777);
  socket_ = dir_ + "/cups.sock";

  // As root the scheduler runs its backends and filters as lp; otherwise
  // as us.
  std::string user = "lp", groupName = "lp", systemGroup = "root";
  // lp is used only when we are root and both the user and the group exist; in all other cases
  // both names come from the current user.
  if (geteuid() != 0 || !getpwnam("lp") || !getgrnam("lp")) {
    const passwd* me = getpwuid(geteuid());
    const group* mine = me ? getgrgid(me->pw_gid) : nullptr;
    if (!me || !mine) return Fail(why, "the current user has no name");
    user = me->pw_name;
    groupName = mine->gr_name;
  }

  // The unnamed stream is closed at the end of the statement, so the file is complete before cupsd
  // is started.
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

  // With -f cupsd stays in the foreground, so pid_ remains the process that the signals and waits
  // are meant for.
  pid_ =
      Spawn({kCupsd, "-f", "-c", dir_ + "/conf/cupsd.conf", "-s", dir_ + "/conf/cups-files.conf"},
            dir_ + "/logs/cupsd.out");
  if (pid_ < 0) return Fail(why, "fork failed");
  const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::seconds(15);
  while (SteadyClock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been collected already; forgetting its pid keeps Stop from signalling a
      // number that may be reused.
      pid_ = -1;
      return Fail(why, "cupsd ended at once:\n" + Log());
    }
    if (Answers()) return true;
    Pause(50);
  }
  // pid_ stays set here, so Stop or the destructor still ends a scheduler that was too slow.
  return Fail(why, "cupsd did not answer on its socket within 15 seconds:\n" + Log());
}

void PrivateCups::Freeze() {
  // The test matters because kill with -1 would signal every process we are permitted to reach.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PrivateCups::Thaw() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

void PrivateCups::Stop() {
  if (pid_ <= 0) return;
  // A stopped process does not act on SIGTERM until it is continued, so a frozen scheduler would
  // use up the whole five seconds.
  Thaw();
  kill(pid_, SIGTERM);
  if (WaitBounded(pid_, SteadyClock::now() + std::chrono::seconds(5)) < 0) kill(-pid_, SIGKILL);
  pid_ = -1;
}

int PrivateCups::Command(const std::string& program, std::vector<std::string> args) {
  // The server option goes before the caller's arguments: {"-p", "q"} becomes program -h socket -p
  // q.
  args.insert(args.begin(), {program, "-h", socket_});
  return RunProgram(args, dir_ + "/logs/commands.out");
}

// The result is empty both when the queue has no jobs and when the scheduler cannot be reached.
std::vector<std::string> PrivateCups::JobTitles(const std::string& queue) const {
  std::vector<std::string> titles;
  http_t* http =
      httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return titles;
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users. A failed query returns a negative count, for which the
  // loop below adds nothing.
  const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::pair<int, std::string>> byId;
  for (int i = 0; i < count; ++i) byId.emplace_back(jobs[i].id, jobs[i].title ? jobs[i].title : "");
  // Job numbers grow as jobs are submitted, so 12, 10, 11 become 10, 11, 12, oldest first.
  std::sort(byId.begin(), byId.end());
  for (const auto& job : byId) titles.push_back(job.second);
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return titles;
}

std::string PrivateCups::Log() const {
  // error_log comes last because Tail cuts from the front; once it holds 3000 bytes, the other two
  // no longer show.
  return Tail(ReadFile(dir_ + "/logs/cupsd.out") + ReadFile(dir_ + "/logs/commands.out") +
              ReadFile(dir_ + "/logs/error_log"));
}

// Success means only that the socket accepts connections; no request is sent.
bool PrivateCups::Answers() const {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// ---- a server that never answers ----

SilentServer::~SilentServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

bool SilentServer::Start() {
  char pattern[] = "/tmp/vx-silent-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  dir_ = pattern;
  socket_ = dir_ + "/silent.sock";
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating zero, which the zeroed structure supplies after the
  // copy.
  if (socket_.size() >= sizeof address.sun_path) return false;
  std::copy(socket_.begin(), socket_.end(), address.sun_path);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 16) != 0)
    return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void SilentServer::Run() {
  // Entry 0 is the listening socket and connections start at 1, hence the loops from 1.
  std::vector<pollfd> watched{{fd_, POLLIN, 0}};
  char buffer[65536];
  while (!stop_) {
    // The 100 ms limit bounds how long the destructor waits for the thread to notice stop_.
    if (poll(watched.data(), watched.size(), 100) <= 0) continue;
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].fd >= 0 && (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
          read(watched[i].fd, buffer, sizeof buffer) <= 0) {
        close(watched[i].fd);
        watched[i].fd = -1;  // poll skips it from now on
      }
    }
    // New connections are added after the loop over the old ones, so the loop sees only entries
    // that this poll filled in.
    if (watched[0].revents & POLLIN) {
      const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        watched.push_back({connection, POLLIN, 0});
        ++connections_;
      }
    }
  }
  for (std::size_t i = 1; i < watched.size(); ++i)
    if (watched[i].fd >= 0) close(watched[i].fd);
}

// ---- the printer ----

LoopbackListener::~LoopbackListener() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

bool LoopbackListener::Start() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reports.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 4) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
  return true;
}

std::string LoopbackListener::DeviceUri() const {
  // waiteof=false tells the socket backend not to wait for the printer to close its side after the
  // data.
  return "socket://127.0.0.1:" + std::to_string(port_) + "/?waiteof=false";
}

std::optional<std::string> LoopbackListener::NextDocument(int seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A document that is already queued is returned at once, and each is handed out once, in the
  // order their connections ended.
  if (!arrived_.wait_for(lock, std::chrono::seconds(seconds),
                         [this] { return !documents_.empty(); }))
    return std::nullopt;
  std::string document = std::move(documents_.front());
  documents_.pop_front();
  return document;
}

// Connections are served one at a time; another one waits in the listen backlog until the current
// one ends.
void LoopbackListener::Run() {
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
      // End of stream or a read error completes the document. A connection that sent nothing still
      // queues an empty one.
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

}  // namespace cups_test
