// vxutil print to the destinations that need no CUPS: a file: and a FIFO
// get the bytes of vxutil report, the destination is named on standard
// output, --printer comes before VX_PRINTER, a setting that names no
// printer fails, and a record that cannot be read ends the report with the
// lines before it. The CUPS queues are tried in tests/e2e/vxutil_cups_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "crafted_users.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

class VxutilPrint : public ::testing::Test {
 protected:
  void SetUp() override { dir.Write("USERS", crafted::File(crafted::Varied(150))); }

  RunResult Print(std::vector<std::string> args,
                  std::vector<std::pair<std::string, std::string>> env = {}) {
    args.insert(args.begin(), {"print", "-u", dir.Path("USERS")});
    return RunVxutil(args, {"", std::move(env), ""});
  }
  std::string Report(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"report", "-u", dir.Path("USERS")});
    const RunResult report = RunVxutil(args);
    EXPECT_EQ(report.status, 0) << report.err;
    return report.out;
  }

  TempDir dir;
};

TEST_F(VxutilPrint, AFileGetsTheReportsBytesAndIsNamed) {
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--sort", "--last-first"}}) {
    std::vector<std::string> args = {"--printer", "file:" + dir.Path("out.prn")};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult printed = Print(args);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, dir.Path("out.prn") + "\n");
    EXPECT_EQ(printed.err, "");
    EXPECT_EQ(dir.Read("out.prn"), Report(options));
  }
}

TEST_F(VxutilPrint, ThePrinterOptionComesBeforeVxPrinter) {
  const std::vector<std::pair<std::string, std::string>> env = {
      {"VX_PRINTER", "file:" + dir.Path("by-setting.prn")}};
  const RunResult bySetting = Print({}, env);
  EXPECT_EQ(bySetting.status, 0) << bySetting.err;
  EXPECT_EQ(bySetting.out, dir.Path("by-setting.prn") + "\n");
  EXPECT_EQ(dir.Read("by-setting.prn"), Report());

  const RunResult byOption = Print({"--printer", "file:" + dir.Path("by-option.prn")}, env);
  EXPECT_EQ(byOption.status, 0) << byOption.err;
  EXPECT_EQ(byOption.out, dir.Path("by-option.prn") + "\n");
  EXPECT_EQ(dir.Read("by-option.prn"), Report());
  EXPECT_EQ(dir.Read("by-setting.prn"), Report());  // printed once, by the setting
}

TEST_F(VxutilPrint, AFifoGetsTheReportsBytes) {
  const std::string fifo = dir.Path("printer");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there before the printer opens the FIFO, and the report
  // fits its buffer.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  dir.Write("USERS", crafted::File(crafted::Varied(40)));
  const RunResult printed = Print({"--printer", fifo});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, fifo + "\n");
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(received, Report());
}

TEST_F(VxutilPrint, ADestinationThatNamesNoPrinterFails) {
  struct Case {
    std::string destination;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"lpt1",
       "vxutil: --printer: \"lpt1\" names no printer (cups, cups:QUEUE, /dev/..., "
       "file:PATH)\n"},
      {dir.Root(),
       "vxutil: --printer: \"" + dir.Root() + "\" is a directory, not a printer device or FIFO\n"},
      {dir.Path("USERS"), "vxutil: --printer: \"" + dir.Path("USERS") +
                              "\" is a regular file, not a printer device or FIFO\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Print({"--printer", c.destination});
    EXPECT_EQ(run.status, 2) << c.destination;
    EXPECT_EQ(run.out, "") << c.destination;
    EXPECT_EQ(run.err, c.err);
  }
  // A file: report never replaces the user file, by any name.
  ASSERT_EQ(link(dir.Path("USERS").c_str(), dir.Path("HARDLINK").c_str()), 0);
  const std::string users = dir.Read("USERS");
  for (const char* name : {"USERS", "HARDLINK"}) {
    const RunResult run = Print({"--printer", "file:" + dir.Path(name)});
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.err,
              "vxutil: " + dir.Path(name) + ": it is the user file, which is only ever read\n");
  }
  const RunResult setting = Print({}, {{"VX_PRINTER", "file:" + dir.Path("USERS")}});
  EXPECT_EQ(setting.status, 2);
  EXPECT_EQ(dir.Read("USERS"), users);
  ASSERT_EQ(unlink(dir.Path("HARDLINK").c_str()), 0);
  // From VX_PRINTER the message names the setting.
  const RunResult named = Print({}, {{"VX_PRINTER", "lpt1"}});
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.err.rfind("vxutil: VX_PRINTER: \"lpt1\" names no printer", 0), 0u) << named.err;
  // An empty destination is a wrong command line.
  EXPECT_EQ(Print({"--printer", ""}).status, 1);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"USERS"});
}

TEST_F(VxutilPrint, ARecordThatCannotBeReadEndsTheReportWithTheLinesBeforeIt) {
  dir.Write("USERS", crafted::File(crafted::Varied(80)) + std::string(100, 'x'));
  const RunResult printed = Print({"--printer", "file:" + dir.Path("out.prn")});
  EXPECT_EQ(printed.status, 2);
  EXPECT_EQ(printed.err, "vxutil: " + dir.Path("USERS") + ": Input past end\n");
  EXPECT_EQ(printed.out, dir.Path("out.prn") + "\n");
  // The same lines as the report writes before it stops.
  const RunResult report = RunVxutil({"report", "-u", dir.Path("USERS")});
  EXPECT_EQ(report.status, 2);
  EXPECT_EQ(dir.Read("out.prn"), report.out);
  EXPECT_NE(report.out.find("Page  1"), std::string::npos);
}

}  // namespace
}  // namespace vx::test
