// vxutil's export, report and list against what vx's own tools produce for
// the same user file and options: the tools run in-process on the test
// platform (scripted keys, a memory printer, a screen recorder), vxutil as
// the built program, and the bytes must be the same.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "crafted_users.h"
#include "fixture.h"
#include "frame_recorder.h"
#include "listings/output_options.h"
#include "listings/printed_report.h"
#include "listings/user_list_screen.h"
#include "platform/memory_printer.h"
#include "shell/program_state.h"
#include "temp_drive.h"
#include "tools/delimited_export.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

struct Order {
  const char* label;
  bool sort, descending, lastFirst;
};

constexpr Order kOrders[] = {
    {"Natural", false, false, false},           {"NaturalLastFirst", false, false, true},
    {"SortedAToZ", true, false, false},         {"SortedZToA", true, true, false},
    {"SortedAToZLastFirst", true, false, true}, {"SortedZToALastFirst", true, true, true},
};

// Users numbered so that the pages fill exactly where the tests want.
std::vector<crafted::User> Numbered(int count, int firstLevel = 1) {
  std::vector<crafted::User> users;
  for (int i = 1; i <= count; ++i) {
    crafted::User u;
    u.name = "USER " + std::to_string(1000 + i);
    u.level = firstLevel + i;
    users.push_back(u);
  }
  return users;
}

std::vector<crafted::User> Unlistable(int count) {
  std::vector<crafted::User> users = Numbered(count);
  for (crafted::User& u : users) u.level = 0;
  return users;
}

template <typename T>
std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The user files of the comparisons, by name.
const std::map<std::string, std::string>& Files() {
  static const std::map<std::string, std::string> files = {
      {"Varied150", crafted::File(crafted::Varied(150))},
      {"Empty", ""},
      {"NoneListable", crafted::File(Unlistable(5))},
      {"Exactly57", crafted::File(Numbered(57))},
      {"Exactly58", crafted::File(Numbered(58))},
      {"FullPageThenUnlistable", crafted::File(Joined(Numbered(57), Unlistable(3)))},
      {"ShortTailIgnored", crafted::File(Numbered(3)) + std::string(30, 'x')},
      {"Exactly20", crafted::File(Numbered(20))},
      {"TwentyThenUnlistable", crafted::File(Joined(Numbered(20), Unlistable(2)))},
      // vxutil reads 2 048 records at a time and holds the last one back
      // until it knows whether another follows: here it is the file's last.
      {"LastOneReadAlone", crafted::File(Numbered(2049))},
  };
  return files;
}

class VxutilMatchesVx : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallPlatform({&recorder, &clock, &speaker, &printer});
    drive.Write("VX.CFG", "D:\\USERS\r\n");
    program.UserFileSpec = "D:\\USERS";
  }

  void UseFile(const std::string& name) { drive.Write("USERS", Files().at(name)); }

  // Enter for every wait: the confirmation and each page of a listing.
  // Each is due far beyond what the program does before its next wait, so
  // every wait finds no key yet and presents the screen first.
  void Enters(int n) {
    for (int i = 0; i < n; ++i) recorder.Type(CharKey(13), due_ += 500);
  }

  void SetOptions(const Order& order) {
    OutputOptions& options = program.Options;
    options.NameOrderOption = order.lastFirst ? "ON" : "OFF";
    options.SortOption = order.sort ? "ON" : "OFF";
    options.DirectionOption = order.descending ? "ON" : "OFF";
  }

  static std::vector<std::string> OrderFlags(const Order& order) {
    std::vector<std::string> flags;
    if (order.sort) flags.push_back("--sort");
    if (order.descending) flags.push_back("--desc");
    if (order.lastFirst) flags.push_back("--last-first");
    return flags;
  }

  RunResult Vxutil(const std::string& command, const std::vector<std::string>& flags = {}) {
    std::vector<std::string> args = {command, "--users", drive.Host("USERS")};
    args.insert(args.end(), flags.begin(), flags.end());
    return RunVxutil(args);
  }

  // The lines a listing showed, page after page, read off the presented
  // screens: a page is complete on the frame that first shows it with 20
  // lines, or, for a last page that is not full, on the last frame that
  // shows its footer.
  std::vector<std::string> ListedLines(int lineLength) const {
    std::map<int, std::vector<std::string>> pages;
    std::map<int, bool> full;
    for (const FrameRecorder::Frame& f : recorder.frames) {
      const std::string footer = f.Text(24, 34, 7);
      if (footer != " Page  ") continue;
      const int page = std::stoi(f.Text(24, 41, 3));
      if (full[page]) continue;
      std::vector<std::string> lines;
      for (int row = 3; row <= 22; ++row) {
        const std::string text = f.Text(row, 5, lineLength);
        if (text.find_first_not_of(' ') == std::string::npos) break;
        lines.push_back(text);
      }
      pages[page] = lines;
      full[page] = lines.size() == 20;
    }
    std::vector<std::string> all;
    for (const auto& [page, lines] : pages) all.insert(all.end(), lines.begin(), lines.end());
    return all;
  }

  TempDrive drive;
  FrameRecorder recorder{clock};
  MemoryPrinter printer;

 private:
  Tick due_ = 0;
};

// ---- the export ----

class ExportMatches : public VxutilMatchesVx, public ::testing::WithParamInterface<std::string> {};

TEST_P(ExportMatches, SameBytesAsVxDelTxt) {
  UseFile(GetParam());
  Enters(1);
  ExportDelimited(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  const std::string vx = drive.Read("VX_DEL.TXT");

  const RunResult byPath = Vxutil("export");
  ASSERT_EQ(byPath.status, 0) << byPath.err;
  EXPECT_EQ(byPath.out, vx);
  // The same through VX.CFG and the drive map, as vx itself finds the file.
  const RunResult byConfig =
      RunVxutil({"export"}, {drive.Root(), {{"VX_DRIVES", "D=" + drive.Root()}}, ""});
  ASSERT_EQ(byConfig.status, 0) << byConfig.err;
  EXPECT_EQ(byConfig.out, vx);
  if (GetParam() == "Varied150") {
    EXPECT_GT(vx.size(), 10000u) << "the file has many lines";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ExportMatches,
                         ::testing::Values("Varied150", "Empty", "NoneListable", "Exactly57",
                                           "ShortTailIgnored"));

// ---- the printed report ----

struct ReportCase {
  std::string file;
  Order order;
};

class ReportMatches : public VxutilMatchesVx, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportMatches, SameBytesAsThePrinterGets) {
  const ReportCase& c = GetParam();
  UseFile(c.file);
  SetOptions(c.order);
  Enters(1);
  PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  ASSERT_EQ(printer.ReportsEnded(), 1);

  const RunResult run = Vxutil("report", OrderFlags(c.order));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, printer.Bytes());
  EXPECT_FALSE(run.out.empty());
}

std::vector<ReportCase> ReportCases() {
  std::vector<ReportCase> cases;
  for (const char* file : {"Varied150", "Empty", "NoneListable", "Exactly57", "Exactly58",
                           "FullPageThenUnlistable", "ShortTailIgnored", "LastOneReadAlone"})
    for (const Order& order : kOrders) cases.push_back({file, order});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FilesAndOrders, ReportMatches, ::testing::ValuesIn(ReportCases()),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                           return info.param.file + "_" + info.param.order.label;
                         });

// ---- the on-screen list ----

class ListMatches : public VxutilMatchesVx, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ListMatches, SameLinesAsTheScreenShows) {
  const ReportCase& c = GetParam();
  UseFile(c.file);
  SetOptions(c.order);
  Enters(30);
  std::string result;
  DisplayUserList(program.UserFileSpec, program.Options, result, program.RecordBuffer,
                  program.Scheme);
  const int length = c.order.sort ? 73 : 72;
  const std::vector<std::string> screen = ListedLines(length);

  // The screen's cells hold code page 437, as --cp437 writes the text.
  std::vector<std::string> flags = OrderFlags(c.order);
  flags.push_back("--cp437");
  const RunResult run = Vxutil("list", flags);
  ASSERT_EQ(run.status, 0) << run.err;
  // Every line is the same length plus its line feed, so the output splits
  // by length even where a name holds a line feed of its own.
  ASSERT_EQ(run.out.size() % static_cast<std::size_t>(length + 1), 0u) << run.out;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < run.out.size(); at += static_cast<std::size_t>(length) + 1) {
    lines.push_back(run.out.substr(at, static_cast<std::size_t>(length)));
    EXPECT_EQ(run.out[at + static_cast<std::size_t>(length)], '\n');
  }
  EXPECT_EQ(lines, screen);
  if (c.file == "Varied150") {
    EXPECT_GT(lines.size(), 100u);
  }
}

std::vector<ReportCase> ListCases() {
  std::vector<ReportCase> cases;
  for (const Order& order : kOrders) cases.push_back({"Varied150", order});
  for (const char* file : {"Exactly20", "TwentyThenUnlistable", "Exactly58"})
    cases.push_back({file, kOrders[0]});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FilesAndOrders, ListMatches, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                           return info.param.file + "_" + info.param.order.label;
                         });

}  // namespace
}  // namespace vx::test
