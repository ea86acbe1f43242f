#include "platform/parallel_parts.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {
namespace {

TEST(ParallelParts, BetweenOneAndTheMost) {
  const std::size_t parts = ParallelParts();
  EXPECT_GE(parts, 1u);
  EXPECT_LE(parts, kMostParts);
}

// Every part runs once, whatever the number of parts; the first on the
// calling thread, every other part on a thread of its own (when threads
// can be had, as here), and all have ended when the call returns.
TEST(RunParts, EachPartOnceOnItsOwnThreadAndAllEndedOnReturn) {
  for (const std::size_t parts : {std::size_t{0}, std::size_t{1}, std::size_t{3}, kMostParts}) {
    std::vector<std::atomic<int>> runs(parts);
    std::vector<std::thread::id> where(parts);
    RunParts(parts, [&](std::size_t part) {
      where[part] = std::this_thread::get_id();
      runs[part].fetch_add(1);
    });
    for (std::size_t part = 0; part < parts; ++part) {
      EXPECT_EQ(runs[part].load(), 1) << parts << " " << part;
      if (part == 0) {
        EXPECT_EQ(where[part], std::this_thread::get_id());
      }
      for (std::size_t other = 0; other < part; ++other) EXPECT_NE(where[part], where[other]);
    }
  }
}

// A signal meant for the program is never taken by one of the threads:
// they block every signal, and the caller's own mask is as it was.
TEST(RunParts, TheThreadsBlockEverySignalAndTheCallersMaskIsKept) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  std::mutex lock;
  std::vector<bool> blocked;
  RunParts(3, [&](std::size_t part) {
    if (part == 0) return;
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    const std::lock_guard<std::mutex> held(lock);
    blocked.push_back(sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGWINCH) == 1 &&
                      sigismember(&mask, SIGTERM) == 1);
  });
  EXPECT_EQ(blocked, std::vector<bool>(2, true));
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (const int signal : {SIGINT, SIGWINCH, SIGTERM, SIGPIPE})
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << signal;
}

}  // namespace
}  // namespace vx
