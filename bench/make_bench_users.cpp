// Writes a user file of many varied records for the whole-process timings:
//   make_bench_users COUNT PATH [--spread-calls]
// The records are those of the Google Benchmark parts (bench_support.h):
// random names and cities, every coded field varied, one in 16 unlistable;
// with --spread-calls their last calls are spread over 35 years
// (MakeCallers) rather than all on one day.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
  const bool spread = argc == 4 && std::string(argv[3]) == "--spread-calls";
  if (argc != 3 && !spread) {
    std::fprintf(stderr, "usage: make_bench_users COUNT PATH [--spread-calls]\n");
    return 1;
  }
  const long long count = std::atoll(argv[1]);
  if (count < 0) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  for (const vx::UserRecord& r :
       spread ? vx::bench::MakeCallers(count) : vx::bench::MakeUsers(count))
    out.write(reinterpret_cast<const char*>(r.bytes.data()), vx::UserRecordSize);
  return out ? 0 : 1;
}
