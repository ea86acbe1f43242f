// vx's own export and report against vxutil writing the same bytes, side
// by side in one run:
//
//   vx_in_program [ROUNDS] [RECORDS...]      (default: 9 rounds, 32767 and 1000000)
//
// Each pair runs in this process on the same user file, one after the
// other in every round (which goes first alternates), and writes a real
// file: vx's export VX_DEL.TXT, vx's report a file printer (file:PATH, the
// bytes of a raw queue), vxutil the file named by --output. Each writes
// its file again every time, by replacement and synced to the disk before
// the rename, as the programs do. The
// program runs as vx runs it, on the real tick clock, with the screen in
// memory and the confirmation answered at once. The bytes of each pair are
// checked to be the same before anything is timed. Prints the medians and
// vx's time over vxutil's.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "cli/commands.h"
#include "listings/printed_report.h"
#include "platform/file_printer.h"
#include "platform/tick_clock.h"
#include "tools/delimited_export.h"
#include "userfile/user_file_location.h"

namespace vx::bench {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// vxutil writing `path` with --output: by replacement, synced to the disk
// before it takes the name, as vx writes VX_DEL.TXT and a file printer's
// report.
void RunVxutil(cli::CommandOptions options, const std::string& path) {
  options.outputFile = path;
  if (cli::RunCommand(options) != 0) std::exit(1);
}

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The program's state on the test terminal, with the real clock and a
// printer that writes the report to a file.
struct InProgram {
  explicit InProgram(const std::string& reportPath) : printer(MakeFilePrinter(reportPath)) {
    ResetProcessState();
    InstallPlatform({&terminal, &clock, &speaker, printer.get()});
  }
  ~InProgram() { ResetProcessState(); }

  ProgramState program;
  TickClock clock;
  TestTerminal terminal;
  RecordingSpeaker speaker{clock};
  std::unique_ptr<Printer> printer;
};

struct Pair {
  const char* name;
  std::function<void()> vx;
  std::function<void()> vxutil;
  std::string vxOutput, vxutilOutput;
};

void Compare(std::int64_t records, int rounds) {
  UserFileDrive drive(MakeUsers(records));
  const std::string root = drive.Root();
  std::ofstream(root + "/" + kConfigFileName, std::ios::binary) << "D:\\USERS\r\n";
  InProgram vx(root + "/report.prn");
  ProgramState& state = vx.program;
  state.UserFileSpec = "D:\\USERS";

  cli::CommandOptions util;
  util.usersFile = root + "/USERS";
  const auto vxutil = [&](cli::Command command, bool sort) {
    cli::CommandOptions options = util;
    options.command = command;
    options.sort = sort;
    return options;
  };
  const auto report = [&](bool sorted) {
    return [&state, &vx, sorted] {
      state.Options = {"OFF", sorted ? "ON" : "OFF", "OFF"};
      vx.terminal.Type(CharKey(kEnter));
      PrintUserList(kConfigFileName, state.UserFileSpec, state.Options, state.RecordBuffer,
                    state.Scheme);
    };
  };
  std::vector<Pair> pairs = {
      {"export",
       [&] {
         vx.terminal.Type(CharKey(kEnter));
         ExportDelimited(state.UserFileSpec, state.Options, state.RecordBuffer, state.Scheme);
       },
       [&] { RunVxutil(vxutil(cli::Command::Export, false), root + "/export.txt"); },
       root + "/VX_DEL.TXT", root + "/export.txt"},
      {"report", report(false),
       [&] { RunVxutil(vxutil(cli::Command::Report, false), root + "/report.txt"); },
       root + "/report.prn", root + "/report.txt"},
      {"report --sort", report(true),
       [&] { RunVxutil(vxutil(cli::Command::Report, true), root + "/report.txt"); },
       root + "/report.prn", root + "/report.txt"},
  };

  for (const Pair& pair : pairs) {
    pair.vx();
    pair.vxutil();
    if (Contents(pair.vxOutput) != Contents(pair.vxutilOutput)) {
      std::fprintf(stderr, "in_program: vx and vxutil differ in %s\n", pair.name);
      std::exit(1);
    }
  }
  for (const Pair& pair : pairs) {
    std::vector<double> vxTimes, vxutilTimes;
    for (int r = 0; r < rounds; ++r) {
      if (r % 2 == 0) {
        vxTimes.push_back(Milliseconds(pair.vx));
        vxutilTimes.push_back(Milliseconds(pair.vxutil));
      } else {
        vxutilTimes.push_back(Milliseconds(pair.vxutil));
        vxTimes.push_back(Milliseconds(pair.vx));
      }
    }
    const double a = Median(vxTimes), b = Median(vxutilTimes);
    std::printf("%-14s %9lld %10.1f %10.1f %8.2f\n", pair.name, static_cast<long long>(records), a,
                b, a / b);
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace vx::bench

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<std::int64_t> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoll(argv[i]));
  if (counts.empty()) counts = {32767, 1000000};
  std::printf("%-14s %9s %10s %10s %8s\n", "output", "records", "vx ms", "vxutil ms", "ratio");
  for (const std::int64_t count : counts) vx::bench::Compare(count, rounds);
  return 0;
}
