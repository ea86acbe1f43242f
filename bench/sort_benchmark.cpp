// The sorted order of the listings: every record of the user file loaded
// into the table and the index sorted by name, for a board-sized file and
// for a million records; and the index sort alone over a loaded table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "listings/name_order.h"
#include "listings/output_options.h"
#include "listings/user_ordering.h"
#include "platform/file_services.h"
#include "userfile/user_file_reader.h"

namespace vx::bench {
namespace {

// Opening the file, counting, loading and sorting, as a sorted listing
// starts; names A to Z as stored.
void LoadAndSort(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  UserFileDrive drive(MakeUsers(count));
  TestProgram test;
  ProgramState& program = test.program;
  program.Options = {"OFF", "ON", "OFF"};
  for (auto _ : state) {
    const int handle = OpenUserFile("D:\\USERS", program.Scheme);
    const std::int64_t records = UserFileRecordCount(handle, program.Scheme);
    SortedUsers sorted = LoadSortedUsers(handle, records, program.Options, program.Scheme);
    FileClose(handle);
    benchmark::DoNotOptimize(sorted.SlotAt(0));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(LoadAndSort)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same with the names turned LAST FIRST and the order Z to A.
void LoadAndSortLastFirstDescending(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  UserFileDrive drive(MakeUsers(count));
  TestProgram test;
  ProgramState& program = test.program;
  program.Options = {"ON", "ON", "ON"};
  for (auto _ : state) {
    const int handle = OpenUserFile("D:\\USERS", program.Scheme);
    const std::int64_t records = UserFileRecordCount(handle, program.Scheme);
    SortedUsers sorted = LoadSortedUsers(handle, records, program.Options, program.Scheme);
    FileClose(handle);
    benchmark::DoNotOptimize(sorted.SlotAt(0));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(LoadAndSortLastFirstDescending)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The sort alone by the 31-byte name, the loaded names already in memory.
void SortListedUsersByName(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  LoadedUsers listed;
  for (const UserRecord& r : MakeUsers(count)) listed.Add(r, true);
  for (auto _ : state) {
    state.PauseTiming();
    LoadedUsers users = listed;
    state.ResumeTiming();
    benchmark::DoNotOptimize(SortUsersByName(std::move(users), 0).size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SortListedUsersByName)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The index sort alone by the 31-byte name, the table already in memory.
void IndexSortByName(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::vector<UserRecord> table = MakeUsers(count);
  std::vector<std::int32_t> index;
  for (auto _ : state) {
    state.PauseTiming();
    FillIndex(index, 0, count);
    state.ResumeTiming();
    IndexSort(table, index, count, 0, 0, UserNameWidth);
    benchmark::DoNotOptimize(index.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(IndexSortByName)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::bench
