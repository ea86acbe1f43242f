#include "platform/parallel_parts.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vx {

std::size_t ParallelParts() {
  // The cores this process may run on (taskset, a container's share),
  // else those of the machine.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const std::size_t cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                                ? static_cast<std::size_t>(CPU_COUNT(&allowed))
                                : std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores, 1, kMostParts);
}

std::thread ThreadBlockingSignals(std::function<void()> work) {
  // A thread starts with the mask of the thread that starts it.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    std::thread thread(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work) {
  std::vector<std::thread> threads;
  std::size_t started = 1;
  try {
    if (parts > 1) threads.reserve(parts - 1);
    for (; started < parts; ++started)
      threads.push_back(ThreadBlockingSignals([&work, started] { work(started); }));
  } catch (const std::system_error&) {
    // No thread for the rest (the process's limit): they run here.
  } catch (const std::bad_alloc&) {
  }
  if (parts > 0) work(0);
  for (std::size_t part = started; part < parts; ++part) work(part);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace vx
