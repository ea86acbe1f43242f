// Writes a user file of many varied records for the whole-process timings:
//   make_bench_users COUNT PATH
// The records are those of the Google Benchmark parts (bench_support.h):
// random names and cities, every coded field varied, one in 16 unlistable.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_bench_users COUNT PATH\n");
    return 1;
  }
  const long long count = std::atoll(argv[1]);
  if (count < 0) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  for (const vx::UserRecord& r : vx::bench::MakeUsers(count))
    out.write(reinterpret_cast<const char*>(r.bytes.data()), vx::UserRecordSize);
  return out ? 0 : 1;
}
