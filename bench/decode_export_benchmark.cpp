// Decoding, formatting and the whole delimited export over a board-sized
// user file (32 767 records, the most a 16-bit record count reaches) and,
// for the export, a file of a million records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/delimited_export.h"
#include "userfile/delimited_line.h"
#include "userfile/user_record.h"

namespace vx::bench {
namespace {

constexpr std::int64_t kBoardSize = 32767;

// Every field decoder and every presentation text of every record.
void DecodeAllFields(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(kBoardSize);
  for (auto _ : state) {
    for (const UserRecord& r : users) {
      benchmark::DoNotOptimize(UserName(r));
      benchmark::DoNotOptimize(Password(r));
      benchmark::DoNotOptimize(SecurityLevel(r));
      benchmark::DoNotOptimize(CallCount(r));
      benchmark::DoNotOptimize(EchoOn(r));
      benchmark::DoNotOptimize(ProtocolExportText(ProtocolLetter(r)));
      benchmark::DoNotOptimize(GraphicsExportText(GraphicsCode(r)));
      benchmark::DoNotOptimize(ShownMargin(Margin(r)));
      for (PreferenceFlag flag : AllPreferenceFlags) benchmark::DoNotOptimize(IsFlagSet(r, flag));
      benchmark::DoNotOptimize(FormatPackedDate(SubscriptionDate(r)));
      benchmark::DoNotOptimize(CityState(r));
      benchmark::DoNotOptimize(LastCall(r));
      benchmark::DoNotOptimize(DownloadCount(r));
      benchmark::DoNotOptimize(UploadCount(r));
      benchmark::DoNotOptimize(IsListable(r));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBoardSize);
}
BENCHMARK(DecodeAllFields)->Unit(benchmark::kMillisecond);

// The export line of every record, as the export builds them.
void FormatExportLines(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(kBoardSize);
  OutputBuffer out;
  for (auto _ : state) {
    out.Clear();
    for (const UserRecord& r : users) AppendDelimitedLine(out, r);
    benchmark::DoNotOptimize(out.View().data());
  }
  state.SetItemsProcessed(state.iterations() * kBoardSize);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.Size()));
}
BENCHMARK(FormatExportLines)->Unit(benchmark::kMillisecond);

// The same through DelimitedLine, one text per record.
void DelimitedLineEach(benchmark::State& state) {
  const std::vector<UserRecord> users = MakeUsers(kBoardSize);
  for (auto _ : state)
    for (const UserRecord& r : users) benchmark::DoNotOptimize(DelimitedLine(r));
  state.SetItemsProcessed(state.iterations() * kBoardSize);
}
BENCHMARK(DelimitedLineEach)->Unit(benchmark::kMillisecond);

// A whole run of the tool: the confirmation answered with Enter, the user
// file read record by record, VX_DEL.TXT written, on real files.
void WholeExport(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  UserFileDrive drive(MakeUsers(count));
  TestProgram program;
  UserRecord record;
  for (auto _ : state) {
    program.terminal.Type(CharKey(kEnter));
    ExportDelimited("D:\\USERS", program.program.Options, record, program.program.Scheme);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(WholeExport)->Arg(kBoardSize)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::bench
