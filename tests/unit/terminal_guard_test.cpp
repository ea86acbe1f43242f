#include "platform/terminal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sound_backends.h"

namespace vx {
namespace {

constexpr char kRestore[] = "<restored>";

// What became of a child process that installed the guard: how it ended,
// what it wrote to its standard output (the restore bytes), and the tones
// its speaker was sent.
struct ChildEnd {
  bool signalled = false;
  int signal = 0;
  int exitCode = -1;
  std::string output;
  std::vector<int> tones;
};

std::string Drain(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

// Forks a child that takes stdout to a pipe and stdin from /dev/null,
// opens an evdev speaker on another pipe and starts a tone, installs the
// guard, tells the parent it is ready and runs `then`; the parent runs
// `meanwhile` with the child's pid once it is ready, then collects the end.
template <typename Then, typename Meanwhile>
ChildEnd RunGuardedChild(Then then, Meanwhile meanwhile) {
  int out[2], tones[2], ready[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(tones), 0);
  EXPECT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(out[1], STDOUT_FILENO);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    close(out[0]);
    close(tones[0]);
    close(ready[0]);
    EvdevSpeaker speaker(tones[1]);
    speaker.Start(440);
    struct termios modes {};
    InstallTerminalGuard(modes, kRestore);
    then(ready[1]);
    _exit(0);
  }
  close(out[1]);
  close(tones[1]);
  close(ready[1]);
  char byte = 0;
  if (read(ready[0], &byte, 1) == 1) meanwhile(pid);
  close(ready[0]);
  ChildEnd end;
  int status = 0;
  waitpid(pid, &status, 0);
  end.signalled = WIFSIGNALED(status);
  end.signal = end.signalled ? WTERMSIG(status) : 0;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.output = Drain(out[0]);
  const std::string events = Drain(tones[0]);
  for (std::size_t at = 0; at + sizeof(input_event) <= events.size(); at += sizeof(input_event)) {
    input_event event;
    std::memcpy(&event, events.data() + at, sizeof event);
    if (event.type == EV_SND && event.code == SND_TONE) end.tones.push_back(event.value);
  }
  close(out[0]);
  close(tones[0]);
  return end;
}

void SignalReady(int fd) {
  const char byte = 1;
  (void)!write(fd, &byte, 1);
  close(fd);
}

struct NamedSignal {
  int number;
  const char* name;
};

// Every signal whose default action ends the process, sent from another
// process while a tone sounds: the speaker is silenced, the terminal's
// restore bytes are written, and the signal then ends the process as its
// default would have.
TEST(TerminalGuard, EveryTerminatingSignalSilencesRestoresAndEndsTheProcessByItself) {
  const std::vector<NamedSignal> signals = {
      {SIGHUP, "SIGHUP"},     {SIGINT, "SIGINT"},     {SIGQUIT, "SIGQUIT"},
      {SIGILL, "SIGILL"},     {SIGTRAP, "SIGTRAP"},   {SIGABRT, "SIGABRT"},
      {SIGBUS, "SIGBUS"},     {SIGFPE, "SIGFPE"},     {SIGUSR1, "SIGUSR1"},
      {SIGSEGV, "SIGSEGV"},   {SIGUSR2, "SIGUSR2"},   {SIGPIPE, "SIGPIPE"},
      {SIGALRM, "SIGALRM"},   {SIGTERM, "SIGTERM"},   {SIGSTKFLT, "SIGSTKFLT"},
      {SIGXCPU, "SIGXCPU"},   {SIGXFSZ, "SIGXFSZ"},   {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"},   {SIGIO, "SIGIO"},       {SIGPWR, "SIGPWR"},
      {SIGSYS, "SIGSYS"},     {SIGRTMIN, "SIGRTMIN"}, {SIGRTMIN + 1, "SIGRTMIN+1"},
      {SIGRTMAX, "SIGRTMAX"},
  };
  for (const NamedSignal& s : signals) {
    const ChildEnd end = RunGuardedChild(
        [](int ready) {
          SignalReady(ready);
          for (;;) pause();
        },
        [&s](pid_t child) { kill(child, s.number); });
    EXPECT_TRUE(end.signalled && end.signal == s.number)
        << s.name << ": ended with exit code " << end.exitCode << ", signal " << end.signal;
    EXPECT_EQ(end.output, kRestore) << s.name;
    EXPECT_EQ(end.tones, (std::vector<int>{440, 0})) << s.name << ": the tone is silenced";
  }
}

// The SIGXFSZ of the program's own write past the file size limit does
// not end it: the write fails with EFBIG, which the program reports (a
// full disk), and nothing is restored yet.
TEST(TerminalGuard, OwnWritePastTheFileSizeLimitFailsWithEfbigInsteadOfEndingTheProgram) {
  char pattern[] = "/tmp/vx-guard-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/big";
  const ChildEnd end = RunGuardedChild(
      [&file](int ready) {
        const rlimit small{1000, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string bytes(4000, 'x');
        const ssize_t first = write(fd, bytes.data(), bytes.size());  // up to the limit
        const ssize_t second = write(fd, bytes.data(), bytes.size());
        const bool efbig = first == 1000 && second < 0 && errno == EFBIG;
        close(fd);
        SignalReady(ready);
        _exit(efbig ? 42 : 1);
      },
      [](pid_t) {});
  EXPECT_FALSE(end.signalled) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 42) << "the second write fails with EFBIG";
  EXPECT_EQ(end.output, "");
  unlink(file.c_str());
  rmdir(pattern);
}

// A signal that comes while the terminal is being taken over waits for the
// guard, and then gets its handling.
TEST(TerminalGuard, SignalDuringTheHoldIsDeliveredToTheGuardOnceItIsInstalled) {
  int out[2], ready[2], sent[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(sent), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    {
      const TerminatingSignalsHold hold;
      SignalReady(ready[1]);
      char byte = 0;
      (void)!read(sent[0], &byte, 1);  // the parent has sent SIGTERM
      struct termios modes {};
      InstallTerminalGuard(modes, kRestore);
    }
    _exit(0);  // not reached: the held SIGTERM ends the process here
  }
  close(out[1]);
  close(ready[1]);
  close(sent[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(pid, SIGTERM);
  (void)!write(sent[1], &byte, 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(Drain(out[0]), kRestore);
  close(out[0]);
  close(ready[0]);
  close(sent[1]);
}

}  // namespace
}  // namespace vx
