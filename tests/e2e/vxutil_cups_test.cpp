// vxutil print through a real CUPS scheduler: a private cupsd with a raw
// queue and a queue of the Generic PDF driver, both printing to a loopback
// listener of the test. The raw queue must get the bytes of vxutil report
// for the same options; the driver queue one PDF page per report page,
// each showing its page; a queue that cannot print now fails the command
// at once, naming the queue and why. Where no cupsd can run, the tests are
// skipped with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "pdf_text.h"
#include "private_cups.h"
#include "tests/cli/crafted_users.h"
#include "tests/cli/vxutil_run.h"

namespace vx::test {
namespace {

using cups_test::kCupsd;
using cups_test::kLpadmin;

constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr int kJobWaitSeconds = 120;  // a safety net: a job takes a second or two

// `count` users of plain names, every eleventh one unlisted, for a report
// of several pages.
std::vector<crafted::User> Board(int count) {
  std::vector<crafted::User> users;
  for (int n = 0; n < count; ++n) {
    crafted::User u;
    u.name = "USER " + std::to_string(1000 - n) + (n % 3 == 0 ? " SMITH" : " JONES");
    u.level = n % 11 == 10 ? 0 : 1 + n % 200;
    u.city = n % 2 == 0 ? "SPRINGFIELD, IL" : "AUSTIN, TX";
    users.push_back(u);
  }
  return users;
}

class VxutilCupsPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0)
      GTEST_SKIP() << "CUPS is not installed here (" << kCupsd << ", " << kLpadmin
                   << "); scripts/deps.sh installs it";
    std::string why;
    if (!cups.Start(why)) GTEST_SKIP() << "a private cupsd cannot run here: " << why;
    ASSERT_TRUE(device.Start());
    ASSERT_EQ(cups.Command(kLpadmin, {"-p", "VXRAW", "-E", "-v", device.DeviceUri(), "-m", "raw"}),
              0)
        << cups.Log();
    dir.Write("USERS", crafted::File(Board(130)));  // three report pages
  }

  // vxutil with `args`, its CUPS server the private one unless `env`
  // names another.
  RunResult Vxutil(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    const bool server = std::any_of(
        env.begin(), env.end(), [](const auto& setting) { return setting.first == "CUPS_SERVER"; });
    if (!server) env.emplace_back("CUPS_SERVER", cups.Socket());
    return RunVxutil(args, {"", env, ""});
  }

  // The job a successful print names on standard output: QUEUE-ID.
  static bool NamesAJobOf(const std::string& out, const std::string& queue) {
    return std::regex_match(out, std::regex(queue + "-[0-9]+\n"));
  }

  cups_test::PrivateCups cups;
  cups_test::LoopbackListener device;
  TempDir dir;
};

TEST_F(VxutilCupsPrint, ARawQueueGetsTheReportsExactBytes) {
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {}, {"--sort", "--desc", "--last-first"}, {"--level", "50-150"}}) {
    std::vector<std::string> print = {"print", "-u", dir.Path("USERS"), "--printer", "cups:VXRAW"};
    std::vector<std::string> report = {"report", "-u", dir.Path("USERS")};
    print.insert(print.end(), options.begin(), options.end());
    report.insert(report.end(), options.begin(), options.end());
    const RunResult printed = Vxutil(print);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    EXPECT_TRUE(NamesAJobOf(printed.out, "VXRAW")) << printed.out;
    const std::optional<std::string> received = device.NextDocument(kJobWaitSeconds);
    ASSERT_TRUE(received.has_value()) << "nothing reached the queue's device\n" << cups.Log();
    const RunResult expected = RunVxutil(report);
    ASSERT_EQ(expected.status, 0);
    EXPECT_EQ(*received, expected.out);
  }
  // Each job is named after the user file, as vx names its own.
  EXPECT_EQ(cups.JobTitles("VXRAW"), std::vector<std::string>(3, dir.Path("USERS")));
}

TEST_F(VxutilCupsPrint, WithoutPrinterVxPrinterThenTheDefaultDestinationIsUsed) {
  const RunResult byEnvironment =
      Vxutil({"print", "-u", dir.Path("USERS")}, {{"VX_PRINTER", "cups:VXRAW"}});
  EXPECT_EQ(byEnvironment.status, 0) << byEnvironment.err;
  EXPECT_TRUE(NamesAJobOf(byEnvironment.out, "VXRAW")) << byEnvironment.out;
  ASSERT_TRUE(device.NextDocument(kJobWaitSeconds).has_value()) << cups.Log();

  // Neither: the CUPS default, once there is one.
  const cups_test::ScopedEnv noLpdest("LPDEST", nullptr);
  const cups_test::ScopedEnv noPrinter("PRINTER", nullptr);
  const RunResult none = Vxutil({"print", "-u", dir.Path("USERS")});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "vxutil: the default CUPS destination: there is no default destination\n");
  ASSERT_EQ(cups.Command(kLpadmin, {"-d", "VXRAW"}), 0) << cups.Log();
  const RunResult byDefault = Vxutil({"print", "-u", dir.Path("USERS")});
  EXPECT_EQ(byDefault.status, 0) << byDefault.err;
  EXPECT_TRUE(NamesAJobOf(byDefault.out, "VXRAW")) << byDefault.out;
  ASSERT_TRUE(device.NextDocument(kJobWaitSeconds).has_value()) << cups.Log();
}

TEST_F(VxutilCupsPrint, AQueueThatCannotPrintNowFailsAtOnceNamingItAndWhy) {
  const auto print = [&](const std::string& destination) {
    return Vxutil({"print", "-u", dir.Path("USERS"), "--printer", destination});
  };
  const RunResult missing = print("cups:NOSUCHQUEUE");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "vxutil: NOSUCHQUEUE: there is no such queue\n");

  ASSERT_EQ(cups.Command("/usr/sbin/cupsdisable", {"VXRAW"}), 0) << cups.Log();
  const RunResult stopped = print("cups:VXRAW");
  EXPECT_EQ(stopped.status, 2);
  EXPECT_EQ(stopped.out, "");
  EXPECT_EQ(stopped.err, "vxutil: VXRAW: the queue is stopped\n");
  ASSERT_EQ(cups.Command("/usr/sbin/cupsenable", {"VXRAW"}), 0) << cups.Log();

  ASSERT_EQ(cups.Command("/usr/sbin/cupsreject", {"VXRAW"}), 0) << cups.Log();
  const RunResult rejecting = print("cups:VXRAW");
  EXPECT_EQ(rejecting.status, 2);
  EXPECT_EQ(rejecting.err, "vxutil: VXRAW: the queue does not accept jobs\n");

  // None of them made a job.
  EXPECT_EQ(cups.JobTitles("VXRAW"), std::vector<std::string>{});
}

TEST_F(VxutilCupsPrint, AServerThatDoesNotAnswerFailsWithinSeconds) {
  cups_test::SilentServer silent;
  ASSERT_TRUE(silent.Start());
  const RunResult hung = Vxutil({"print", "-u", dir.Path("USERS"), "--printer", "cups:VXRAW"},
                                {{"CUPS_SERVER", silent.Socket()}});
  EXPECT_EQ(hung.status, 2);
  EXPECT_EQ(hung.out, "");
  EXPECT_EQ(hung.err, "vxutil: VXRAW: the CUPS server did not answer within 4 seconds\n");
  EXPECT_GE(silent.Connections(), 1);

  const std::string nowhere = dir.Path("no-server.sock");
  const RunResult absent = Vxutil({"print", "-u", dir.Path("USERS"), "--printer", "cups:VXRAW"},
                                  {{"CUPS_SERVER", nowhere}});
  EXPECT_EQ(absent.status, 2);
  EXPECT_EQ(absent.err, "vxutil: VXRAW: no CUPS server answers at " + nowhere + "\n");
}

TEST_F(VxutilCupsPrint, ADriverQueuePrintsOnePdfPagePerReportPage) {
  ASSERT_EQ(access(kGenericPdfPpd, R_OK), 0)
      << kGenericPdfPpd << " is missing; scripts/deps.sh installs cups-filters";
  ASSERT_EQ(cups.Command(kLpadmin, {"-p", "VXPDF", "-E", "-v", device.DeviceUri(), "-P",
                                    kGenericPdfPpd, "-o", "PageSize=Letter"}),
            0)
      << cups.Log();
  const RunResult printed =
      Vxutil({"print", "--sort", "-u", dir.Path("USERS"), "--printer", "cups:VXPDF"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(NamesAJobOf(printed.out, "VXPDF")) << printed.out;
  const std::optional<std::string> caught = device.NextDocument(kJobWaitSeconds);
  ASSERT_TRUE(caught.has_value()) << "nothing reached the queue's device\n" << cups.Log();
  e2e::PdfText pdf;
  std::string why;
  ASSERT_TRUE(e2e::ReadPdf(*caught, dir.Root(), pdf, why)) << why;

  // The report's lines as vxutil report writes them, without their CR LF.
  const RunResult report = RunVxutil({"report", "--sort", "-u", dir.Path("USERS")});
  ASSERT_EQ(report.status, 0);
  std::vector<std::string> lines;
  for (std::size_t from = 0, end; (end = report.out.find("\r\n", from)) != std::string::npos;
       from = end + 2)
    lines.push_back(report.out.substr(from, end - from));
  const std::vector<std::vector<std::u32string>> pages = e2e::ReportPages(lines);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(static_cast<std::size_t>(pdf.pages), pages.size());
  EXPECT_TRUE(e2e::ShowsReportPages(pdf, pages));
}

}  // namespace
}  // namespace vx::test
