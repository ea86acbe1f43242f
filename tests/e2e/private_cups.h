// A CUPS scheduler of a test's own and the printer at the end of its
// queues: a private cupsd (configuration, spool, logs and a socket file in
// a temporary directory, no root services touched) and a loopback TCP
// listener that keeps what each print job sends it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cups_test {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

std::string ReadFile(const std::string& path);

// Sets an environment variable for the life of the value, then puts the
// old value back; libcups is told to read its server setting again.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Runs a program in a process group of its own, its standard output and
// error appended to `log`, and waits for it at most `seconds` (then kills
// the group). Returns its exit status, or -1 when it did not end by itself.
int RunProgram(const std::vector<std::string>& argv, const std::string& log, int seconds = 30);

// A cupsd of the test's own, listening only on a socket file.
class PrivateCups {
 public:
  ~PrivateCups();

  // Starts the scheduler; false with the reason when it cannot run here.
  bool Start(std::string& why);
  void Stop();

  // Stops the scheduler without ending it (SIGSTOP): connections are still
  // taken by the system, but nothing is answered until Thaw. Stop thaws.
  void Freeze();
  void Thaw();

  // lpadmin and the other client commands, against this scheduler only.
  int Command(const std::string& program, std::vector<std::string> args);
  // The titles of the jobs the queue was given, finished ones included,
  // oldest first.
  std::vector<std::string> JobTitles(const std::string& queue) const;

  const std::string& Socket() const { return socket_; }
  // A directory of the scheduler's own for the test's files.
  const std::string& Dir() const { return dir_; }
  // The end of the scheduler's logs and the commands' output.
  std::string Log() const;

 private:
  bool Answers() const;

  std::string dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

// A server that takes every connection on a socket file and reads what it
// is sent, but never answers: what a scheduler that hangs looks like to a
// client.
class SilentServer {
 public:
  ~SilentServer();

  bool Start();
  // The socket file, for CUPS_SERVER.
  const std::string& Socket() const { return socket_; }
  // How many connections it has taken so far.
  int Connections() const { return connections_; }

 private:
  void Run();

  std::string dir_;
  std::string socket_;
  int fd_ = -1;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The printer at the end of a queue: a TCP listener on 127.0.0.1 that
// keeps what each connection sends until it closes.
class LoopbackListener {
 public:
  ~LoopbackListener();

  bool Start();
  int Port() const { return port_; }
  // The device URI of a queue that prints here.
  std::string DeviceUri() const;

  // The bytes of the next connection that has ended, waiting at most
  // `seconds` for it.
  std::optional<std::string> NextDocument(int seconds);

 private:
  void Run();

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> documents_;
};

}  // namespace cups_test
