// vxutil stats in-process: the counts of every record of a board-sized
// user file and of a million records in memory (StatsTally, every figure
// but the reading), and the whole command from the user file to its
// table, its JSON and its SVG picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "cli/commands.h"
#include "cli/stats/user_stats.h"
#include "userfile/user_record.h"

namespace vx::bench {
namespace {

constexpr std::int64_t kBoardSize = 32767;
constexpr std::int64_t kMillion = 1000000;

void StatsOfRecords(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeCallers(state.range(0));
  const cli::RecordFilter filter;
  for (auto _ : state) {
    cli::StatsTally tally(filter);
    for (const UserRecord& r : users) tally.Add(r);
    const cli::UserStats stats = tally.Result();
    benchmark::DoNotOptimize(stats.counted);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StatsOfRecords)->Arg(kBoardSize)->Arg(kMillion)->Unit(benchmark::kMillisecond);

void WholeStats(benchmark::State& state, cli::StatsForm form, bool svg) {
  const std::int64_t count = state.range(0);
  UserFileDrive drive(MakeCallers(count));
  cli::CommandOptions options;
  options.command = cli::Command::Stats;
  options.usersFile = drive.Root() + "/USERS";
  options.outputFile = drive.Root() + "/out";
  options.statsForm = form;
  if (svg) options.svgFile = drive.Root() + "/board.svg";
  for (auto _ : state)
    if (cli::RunCommand(options) != 0) state.SkipWithError("the command failed");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(WholeStats, table, cli::StatsForm::Table, false)
    ->Arg(kBoardSize)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeStats, json_svg, cli::StatsForm::Json, true)
    ->Arg(kBoardSize)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::bench
