// The built vxutil against hostile surroundings: command-line words that
// hold terminal controls, an output name that another process keeps
// switching between a device and a hard link of the user file while vxutil
// writes to it, and every terminating signal while it writes its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "crafted_users.h"
#include "platform/fatal_signals.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

// ---- words with terminal controls ----

// A word of the command line reaches the usage message escaped: no ESC or
// BEL byte of it gets to standard error, whether it stands as the command,
// after "help", as an option, as an option's value or as a stray word.
TEST(VxutilSafety, CommandLineWordsReachTheMessageEscaped) {
  const std::string title = "\x1b]0;X\x07";  // sets the terminal's title
  const std::string clear = "\x1b[2J";       // clears the screen
  const std::vector<std::vector<std::string>> cases = {
      {title},
      {"help", title},
      {"--" + title, "export"},
      {"export", "--lev" + clear},
      {"list", "--level", clear},
      {"list", "--called-since", title},
      {"list", "--called-before", clear},
      {"export", title},
      {"csv", "-" + title},
  };
  for (const std::vector<std::string>& args : cases) {
    const RunResult run = RunVxutil(args);
    const std::string shown = args.size() > 1 ? args[0] + " " + args[1] : args[0];
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.err.substr(0, 8), "vxutil: ") << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    // Escaped, not dropped: the message still names the word.
    EXPECT_NE(run.err.find("\\x1b"), std::string::npos) << run.err;
  }
}

// ---- an output name raced against the user file ----

// Keeps putting, by renames, a character device (the null device) and a
// hard link of `users` at `name`, until `stop` is set or its own limits of
// count and time run out.
void SwapDeviceAndUserFile(const TempDir& dir, const std::string& users, const std::string& name,
                           const std::atomic<bool>& stop) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string device = dir.Path("swap-device");
  const std::string link = dir.Path("swap-link");
  const std::string target = dir.Path(name);
  for (int round = 0; round < 2'000'000 && !stop.load(); ++round) {
    if ((round & 255) == 0 && std::chrono::steady_clock::now() > limit) return;
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
      rename(device.c_str(), target.c_str());
    if (::link(users.c_str(), link.c_str()) == 0) rename(link.c_str(), target.c_str());
  }
}

// While the name keeps changing between the null device and the user
// file's hard link, each run of vxutil writes to the device, replaces the
// link by a rename or refuses the user file, and the user file's bytes
// never change.
TEST(VxutilSafety, AnOutputNameSwappedToTheUserFileNeverWritesIt) {
  TempDir dir;
  dir.Write("USERS", crafted::File(crafted::Varied(200)));
  const std::string before = dir.Read("USERS");
  if (mknod(dir.Path("probe").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device node can be made here (" << std::strerror(errno) << ")";
  unlink(dir.Path("probe").c_str());

  std::atomic<bool> stop{false};
  std::thread swapper(SwapDeviceAndUserFile, std::cref(dir), dir.Path("USERS"), "out",
                      std::cref(stop));
  int refused = 0;
  for (int run = 0; run < 60; ++run) {
    const RunResult result = RunVxutil({"export", "-u", dir.Path("USERS"), "-o", dir.Path("out")});
    EXPECT_TRUE(result.status == 0 || result.status == 2) << result.status << " " << result.err;
    if (result.status == 2) {
      ++refused;
      EXPECT_NE(result.err.find("it is the user file"), std::string::npos) << result.err;
    }
    // Compared whole, not printed: the bytes are binary records.
    ASSERT_TRUE(dir.Read("USERS") == before) << "run " << run << " wrote into the user file";
  }
  stop.store(true);
  swapper.join();
  RecordProperty("refused", refused);
}

// ---- terminating signals during a write ----

// Starts vxutil writing the export of the FIFO `users` to `output`, feeds
// it one record and keeps the FIFO open, so that vxutil waits for more
// with its output's temporary file made. Returns vxutil's pid and the
// FIFO's write end, or -1s.
std::pair<pid_t, int> StartWaitingExport(const std::string& users, const std::string& output) {
  std::vector<std::string> words = {VXUTIL_BINARY, "export", "-u", users, "-o", output};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, VXUTIL_BINARY, nullptr, nullptr, argv.data(), environ) != 0)
    return {-1, -1};
  const int feed = open(users.c_str(), O_WRONLY | O_CLOEXEC);  // waits for vxutil's open
  const std::string record = crafted::File(crafted::Varied(1));
  if (feed < 0 || write(feed, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
    return {pid, -1};
  return {pid, feed};
}

// Every signal that ends the program, sent while vxutil writes --output:
// vxutil ends by that signal, its temporary file is gone and the old
// output is whole.
TEST(VxutilSafety, EveryTerminatingSignalDuringAWriteRemovesTheTemporaryFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("users").c_str(), 0600), 0);
  dir.Write("out.txt", "the old output\n");
  for (const int signalNumber : TerminatingSignals()) {
    const auto [pid, feed] = StartWaitingExport(dir.Path("users"), dir.Path("out.txt"));
    ASSERT_GT(pid, 0);
    EXPECT_GE(feed, 0);
    // The temporary file appears beside the old output once vxutil has
    // opened both; bounded by a count, never by a measured time.
    bool made = false;
    for (int look = 0; look < 5000 && !made && feed >= 0; ++look) {
      for (const std::string& name : dir.Names()) made = made || name.rfind(".out.txt.", 0) == 0;
      if (!made) usleep(2000);
    }
    EXPECT_TRUE(made) << strsignal(signalNumber) << ": no temporary file was made";
    kill(pid, signalNumber);
    // The end of the input after the signal: a vxutil that let the signal
    // pass finishes the export instead of waiting for ever.
    if (feed >= 0) close(feed);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
        << strsignal(signalNumber) << ": status " << status;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.txt", "users"}))
        << strsignal(signalNumber);
    EXPECT_EQ(dir.Read("out.txt"), "the old output\n") << strsignal(signalNumber);
  }
}

}  // namespace
}  // namespace vx::test
