// A file the programs write survives a power cut whole: vx's VX_DEL.TXT and
// vxutil's --output, each seen in the system calls of a real run under
// strace. The new file's bytes are synced before the rename gives it the
// name, and the directory is synced after it, so that the name is kept too.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "vx_e2e.h"

namespace e2e {
namespace {

// The calls traced: the syncs and the renames. -y shows each descriptor's
// path, which tells the new file from the directory.
const std::vector<std::string> kTraceArgs = {
    "-f", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o"};

// A trace line without the process id that -f puts first.
std::string CallOf(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  while (at < line.size() && line[at] == ' ') ++at;
  return line.substr(at);
}

bool Succeeded(const std::string& call) {
  return call.size() >= 3 && call.compare(call.size() - 3, 3, "= 0") == 0;
}

// The path -y shows for the first argument of a call such as
// "fsync(3</tmp/d/.X.abc>) = 0" (an unnamed file shows as
// "</tmp/d/#123>(deleted)"); empty when it shows none.
std::string DescriptorPath(const std::string& call) {
  const std::size_t open = call.find('<');
  const std::size_t close = call.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return call.substr(open + 1, close - open - 1);
}

// The trace shows, in this order, a sync of a file in `directory` (the new
// file, named or not yet), the rename that gives it `name`, and a sync of
// `directory` itself.
::testing::AssertionResult SyncedAroundTheRename(const std::string& log,
                                                 const std::string& directory,
                                                 const std::string& name) {
  char real[PATH_MAX];
  if (realpath(directory.c_str(), real) == nullptr)
    return ::testing::AssertionFailure() << "no directory " << directory;
  const std::string dir = real;
  std::istringstream lines(log);
  std::string line;
  enum { kFileSync, kRename, kDirectorySync, kDone } wanted = kFileSync;
  while (wanted != kDone && std::getline(lines, line)) {
    const std::string call = CallOf(line);
    if (!Succeeded(call)) continue;
    const bool sync = call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0;
    const bool rename = call.rfind("rename", 0) == 0;
    const std::string path = DescriptorPath(call);
    if (wanted == kFileSync && sync && path.rfind(dir + "/", 0) == 0) {
      wanted = kRename;
    } else if (wanted == kRename && rename &&
               (call.find("\"" + name + "\"") != std::string::npos ||
                call.find("/" + name + "\"") != std::string::npos)) {
      wanted = kDirectorySync;
    } else if (wanted == kDirectorySync && sync && path == dir) {
      wanted = kDone;
    }
  }
  if (wanted == kDone) return ::testing::AssertionSuccess();
  static const char* const kMissing[] = {"sync of the new file before the rename",
                                         "rename that gives the new file the name",
                                         "sync of the directory after the rename"};
  return ::testing::AssertionFailure()
         << "the trace shows no " << kMissing[wanted] << " (" << name << "):\n"
         << log;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether strace can trace a child here at all (a container may forbid it).
bool StraceWorks() {
  VtermSession s;
  if (!s.Start("strace", {"-o", "/dev/null", "true"})) return false;
  const VtermSession::ExitStatus status = s.WaitExit(kStepWaitMs);
  return status.exited && status.code == 0;
}

// The environment of a traced run: a sanitizer build's leak check cannot
// work under ptrace and would fail the run, so it is left off there.
VtermSession::Env TracedEnvironment(VtermSession::Env env = {}) {
  const char* options = std::getenv("ASAN_OPTIONS");
  env.emplace_back("ASAN_OPTIONS",
                   std::string(options != nullptr ? options : "") + ":detect_leaks=0");
  return env;
}

std::vector<std::string> Traced(const std::string& log, const std::vector<std::string>& command) {
  std::vector<std::string> args = kTraceArgs;
  args.push_back(log);
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

std::vector<UserRecord> SomeUsers() {
  return {MakeUser("ALICE ADAMS", 10, "SPRINGFIELD, IL", "01-05-94 08:00"),
          MakeUser("BOB BROWN", 50, "BOSTON, MA", "02-10-94 09:00")};
}

TEST(DurableWriteE2eTest, VxSyncsTheExportBeforeTheRenameAndTheDirectoryAfter) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace a program here";
  TempDir dir;
  const std::vector<UserRecord> users = SomeUsers();
  dir.Write("USERS", UserFileBytes(users));
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  dir.Write("VX_DEL.TXT", "old export\r\n");
  const std::string log = dir.Host("trace.log");
  VtermSession s;
  ASSERT_TRUE(s.Start("strace", Traced(log, {VX_BINARY, "x", "OFF"}), dir.Path(),
                      TracedEnvironment(VxEnvironment(dir))))
      << s.Error();

  const bool colour = true;
  ExpectedScreen menu = TitleScreen(colour);
  MenuBar(menu, 1, colour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));
  // Left from the first entry goes round to QUIT, one more is the export.
  ExpectedScreen screen = menu;
  MenuBar(screen, 6, colour, true);
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  MenuBar(screen, 5, colour, true);
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = TitleScreen(colour);
  StatusLine(screen, "D:\\USERS", {}, colour);
  ConfirmBox(screen, {}, colour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = TitleScreen(colour);
  StatusLine(screen, "D:\\USERS", {}, colour);
  MenuBar(screen, 1, colour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  ASSERT_EQ(dir.Read("VX_DEL.TXT"), DelimitedFile(users));
  ASSERT_TRUE(s.SendKey("Esc"));
  const VtermSession::ExitStatus status = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(status.exited && status.code == 0) << status.ToString();

  EXPECT_TRUE(SyncedAroundTheRename(ReadAll(log), dir.Path(), "VX_DEL.TXT"));
}

// (Only where the build names vxutil: the harness may run against a vx
// built elsewhere.)
#ifdef VXUTIL_BINARY
TEST(DurableWriteE2eTest, VxutilSyncsItsOutputBeforeTheRenameAndTheDirectoryAfter) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace a program here";
  TempDir dir;
  dir.Write("USERS", UserFileBytes(SomeUsers()));
  dir.Write("out.txt", "old output\n");
  const std::string log = dir.Host("trace.log");
  // Once with the output named by its path, once by a bare name in the
  // working directory.
  for (const std::string& output : {dir.Host("out.txt"), std::string("out.txt")}) {
    VtermSession s;
    ASSERT_TRUE(s.Start(
        "strace", Traced(log, {VXUTIL_BINARY, "export", "-u", dir.Host("USERS"), "-o", output}),
        dir.Path(), TracedEnvironment()))
        << s.Error();
    const VtermSession::ExitStatus status = s.WaitExit(kStepWaitMs);
    ASSERT_TRUE(status.exited && status.code == 0) << status.ToString();
    EXPECT_EQ(dir.Read("out.txt"), DelimitedFile(SomeUsers()));
    EXPECT_TRUE(SyncedAroundTheRename(ReadAll(log), dir.Path(), "out.txt")) << output;
  }
}
#endif

}  // namespace
}  // namespace e2e
