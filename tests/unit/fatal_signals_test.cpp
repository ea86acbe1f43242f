#include "platform/fatal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "platform/replaced_file.h"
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

class TemporaryFileOnSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vx-signals-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::ofstream(dir_ + "/VX_DEL.TXT", std::ios::binary) << "the old export\r\n";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.insert(entry.path().filename());
    return names;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

// A replacement under a hidden name (the way of a file system without
// unnamed files), half written when a terminating signal comes from
// another process: every one of them ends the program by itself, and the
// hidden file is gone, the old file whole beside nothing else.
TEST_F(TemporaryFileOnSignal, EveryTerminatingSignalRemovesTheHiddenNewFile) {
  for (const int signalNumber : TerminatingSignals()) {
    std::size_t namesWhileWriting = 0;
    const ChildEnd end = RunChild(
        [&] {
          AllowUnnamedNewFiles(false);
          const int directory = open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
          ReplacedFile file;
          if (directory < 0 || BeginReplacement(file, directory, "VX_DEL.TXT") != 0) _exit(5);
          const std::string half = "\"HALF AN EXPORT\",";
          if (write(file.fd, half.data(), half.size()) != static_cast<ssize_t>(half.size()))
            _exit(6);
        },
        [&](pid_t child) {
          namesWhileWriting = Names().size();
          kill(child, signalNumber);
        });
    EXPECT_EQ(namesWhileWriting, 2u) << strsignal(signalNumber) << ": the new file had a name";
    EXPECT_TRUE(end.signalled && end.signal == signalNumber)
        << strsignal(signalNumber) << ": exit " << end.exitCode << ", signal " << end.signal;
    EXPECT_EQ(Names(), std::set<std::string>{"VX_DEL.TXT"}) << strsignal(signalNumber);
    EXPECT_EQ(Read("VX_DEL.TXT"), "the old export\r\n") << strsignal(signalNumber);
  }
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
