// Work split into parts that run side by side on the machine's cores, for
// the few jobs large enough to gain from it (sorting a large user file).
// Each call starts its threads and joins them before it returns; nothing
// runs after it.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace vx {

// How many parts a job is best split into: the cores the process may run
// on, at most kMostParts, at least 1.
std::size_t ParallelParts();

inline constexpr std::size_t kMostParts = 4;

// Starts `work` on a thread of its own that blocks every signal, so that
// a signal meant for the program reaches the program's own thread; the
// caller's mask is as it was. Throws as std::thread does when no thread
// can be had.
std::thread ThreadBlockingSignals(std::function<void()> work);

// Runs work(part) for every part from 0 to parts - 1, each on a thread of
// its own, the first on the calling thread, and returns when all have
// ended. A part whose thread cannot be started runs on the calling thread
// after the first, so the work is always done. `work` must not throw.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work);

}  // namespace vx
