#include "platform/fatal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/sigpipe_hold.h"

namespace vx {
namespace {

// How a forked child ended.
struct ChildEnd {
  bool signalled = false;
  int signal = 0;
  int exitCode = -1;
};

// Forks a child that runs `work` and then tells the parent it is ready
// (a byte on a pipe) and waits for signals until the end; the parent runs
// `meanwhile` with the child's pid once it is ready, then collects the
// end. A child that never gets ready exits with 3.
ChildEnd RunChild(const std::function<void()>& work, const std::function<void(pid_t)>& meanwhile) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    close(ready[0]);
    work();
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    close(ready[1]);
    for (int waited = 0; waited < 30; ++waited) sleep(1);  // a bound, should no signal come
    _exit(4);
  }
  close(ready[1]);
  char byte = 0;
  if (read(ready[0], &byte, 1) == 1) meanwhile(pid);
  close(ready[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ChildEnd end;
  end.signalled = WIFSIGNALED(status);
  end.signal = end.signalled ? WTERMSIG(status) : 0;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

// SIGPIPE while a printer's hold is engaged: the kernel's own, from a
// write to a pipe whose reader went away, fails that write and the program
// goes on; one sent by another process, by kill or by sigqueue, ends the
// program as its default does. Without a hold the kernel's own ends it too.
TEST(SigpipeHoldTest, OnlyTheKernelsOwnSigpipeIsTheWritersFailure) {
  const auto writeToAClosedPipe = [] {
    int ends[2];
    if (pipe(ends) != 0) _exit(5);
    close(ends[0]);
    const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
    _exit(failed ? 0 : 6);
  };
  struct Case {
    const char* what;
    bool hold;
    std::function<void()> work;
    std::function<void(pid_t)> meanwhile;
    bool endsBySigpipe;
  };
  const Case cases[] = {
      {"the kernel's, held", true, writeToAClosedPipe, [](pid_t) {}, false},
      {"kill, held", true, [] {}, [](pid_t child) { kill(child, SIGPIPE); }, true},
      {"sigqueue, held", true, [] {},
       [](pid_t child) { sigqueue(child, SIGPIPE, sigval{.sival_int = 0}); }, true},
      {"the kernel's, not held", false, writeToAClosedPipe, [](pid_t) {}, true},
  };
  for (const Case& c : cases) {
    const ChildEnd end = RunChild(
        [&] {
          InstallTerminatingSignalHandler();
          static SigpipeHold hold;  // lives on in the child until its end
          if (c.hold) hold.Engage();
          c.work();
        },
        c.meanwhile);
    if (c.endsBySigpipe) {
      EXPECT_TRUE(end.signalled && end.signal == SIGPIPE)
          << c.what << ": exit " << end.exitCode << ", signal " << end.signal;
    } else {
      EXPECT_FALSE(end.signalled) << c.what << ": signal " << end.signal;
      EXPECT_EQ(end.exitCode, 0) << c.what << ": the write did not fail with EPIPE";
    }
  }
}

}  // namespace
}  // namespace vx
