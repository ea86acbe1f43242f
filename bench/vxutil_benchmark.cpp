// vxutil's formatting and whole commands, in-process: the CSV rows and JSON
// objects of every record, the report's pages, the screen-free sort, and
// the export, csv and sorted report commands from the user file to a
// finished output file, and the diff of two copies, over a board-sized
// user file (32 767 records) and a million records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "cli/commands.h"
#include "cli/record_formats.h"
#include "listings/name_order.h"
#include "listings/report_writer.h"
#include "userfile/user_record.h"

namespace vx::bench {
namespace {

constexpr std::int64_t kBoardSize = 32767;
constexpr std::int64_t kMillion = 1000000;

void CsvRows(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(state.range(0));
  OutputBuffer out;
  for (auto _ : state) {
    out.Clear();
    std::int64_t n = 0;
    const cli::TextForm form = state.range(1) != 0 ? cli::TextForm::Screen : cli::TextForm::Bytes;
    for (const UserRecord& r : users) cli::AppendCsvRow(out, ++n, r, form);
    benchmark::DoNotOptimize(out.View().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.Size()));
}
BENCHMARK(CsvRows)
    ->ArgNames({"records", "utf8"})
    ->Args({kBoardSize, 0})
    ->Args({kBoardSize, 1})
    ->Args({kMillion, 0})
    ->Unit(benchmark::kMillisecond);

void JsonLines(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(state.range(0));
  OutputBuffer out;
  for (auto _ : state) {
    out.Clear();
    std::int64_t n = 0;
    for (const UserRecord& r : users) cli::AppendJsonLine(out, ++n, r);
    benchmark::DoNotOptimize(out.View().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.Size()));
}
BENCHMARK(JsonLines)->Arg(kBoardSize)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The report's pages of every listable record, into memory.
void ReportPages(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(state.range(0));
  std::string out;
  for (auto _ : state) {
    out.clear();
    ReportWriter report(ReportOrder::Natural, [&out](const ReportLines& lines) {
      out += lines.bytes;
      return true;
    });
    report.Heading();
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (IsListable(users[i])) report.UserLine(users[i]);
      report.PageStep(i + 1 == users.size());
    }
    report.Flush();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(ReportPages)->Arg(kBoardSize)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The LAST FIRST conversion and the sort by name over a table in memory,
// Z to A, as vxutil report --sort --desc --last-first builds its order.
void ConvertAndSortByName(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(state.range(0));
  for (auto _ : state) {
    LoadedUsers listed;
    listed.Reserve(users.size());
    for (UserRecord r : users) {
      ConvertToLastFirst(r);
      listed.Add(r, IsListable(r));
    }
    benchmark::DoNotOptimize(SortUsersByName(std::move(listed), 1).size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ConvertAndSortByName)->Arg(kBoardSize)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// A whole command without the process around it: the user file read, the
// output written to a temporary file and renamed into place.
void WholeCommand(benchmark::State& state, cli::Command command, bool sort) {
  const std::int64_t count = state.range(0);
  UserFileDrive drive(MakeUsers(count));
  cli::CommandOptions options;
  options.command = command;
  options.usersFile = drive.Root() + "/USERS";
  options.outputFile = drive.Root() + "/out";
  options.sort = options.lastFirst = sort;
  for (auto _ : state)
    if (cli::RunCommand(options) != 0) state.SkipWithError("the command failed");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(WholeCommand, export, cli::Command::Export, false)
    ->Arg(kBoardSize)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeCommand, csv, cli::Command::Csv, false)
    ->Arg(kBoardSize)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeCommand, report_sort, cli::Command::Report, true)
    ->Arg(kBoardSize)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond);

// vxutil diff of two copies a night apart: every hundredth user's level
// raised and every thousandth user's call count gone back, so that the
// table has 11 000 lines for a million records.
void WholeDiff(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  std::vector<UserRecord> users = MakeUsers(count);
  UserFileDrive drive(users);
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (i % 100 == 0) users[i].bytes[46] ^= 1;
    if (i % 1000 == 0) users[i].bytes[49] = 0;  // the high byte of CallCount
  }
  {
    std::ofstream newer(drive.Root() + "/NEW", std::ios::binary);
    for (const UserRecord& r : users)
      newer.write(reinterpret_cast<const char*>(r.bytes.data()), UserRecordSize);
  }
  cli::CommandOptions options;
  options.command = cli::Command::Diff;
  options.olderFile = drive.Root() + "/USERS";
  options.newerFile = drive.Root() + "/NEW";
  options.outputFile = drive.Root() + "/out";
  options.json = state.range(1) != 0;
  for (auto _ : state)
    if (cli::RunCommand(options) != cli::kExitDifferent) state.SkipWithError("the diff failed");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(WholeDiff)
    ->ArgNames({"records", "json"})
    ->Args({kBoardSize, 0})
    ->Args({kMillion, 0})
    ->Args({kMillion, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::bench
