// A report stopped by a record that cannot be read, on every kind of
// destination, through the real printers: the program stops on the file
// error, and everything printed before that record stays printed, as the
// export keeps its lines. A file takes its name with those lines (a fresh
// name, or over an older report), a CUPS job prints them (the bytes on a
// raw queue, the same lines on the sheet of a driver queue's PDF), a FIFO
// has them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "listings/printed_report.h"
#include "pdf_text.h"
#include "platform/file_services.h"
#include "platform/printer_setting.h"
#include "platform/program_end.h"
#include "private_cups.h"
#include "tests/unit/expected_report.h"
#include "tests/unit/fixture.h"
#include "tests/unit/temp_drive.h"
#include "ui/printer_port.h"

namespace vx::test {
namespace {

using namespace report;
using cups_test::kCupsd;
using cups_test::kLpadmin;
using cups_test::LoopbackListener;
using cups_test::PrivateCups;
using cups_test::ScopedEnv;

enum class Destination { FreshFile, FileOverAnOlderReport, Fifo, CupsRawQueue, CupsDriverQueue };

constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

struct Case {
  const char* name;
  Destination destination;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CutShortReportTest : public ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    drive.Write("VX.CFG", "D:\\USERS\r\n");
    program.UserFileSpec = "D:\\USERS";
  }
  void TearDown() override {
    InstallPlatform({});
    if (reader_ >= 0) close(reader_);
    server_.reset();
    ProgramTest::TearDown();
  }

  // The VX_PRINTER setting of the destination, made ready to take a report.
  std::string Ready(Destination destination) {
    switch (destination) {
      case Destination::FreshFile:
        return "file:" + drive.Host("REPORT.PRN");
      case Destination::FileOverAnOlderReport:
        drive.Write("REPORT.PRN", "an older report, longer than the one that replaces it" +
                                      std::string(400, '.'));
        return "file:" + drive.Host("REPORT.PRN");
      case Destination::Fifo: {
        const std::string fifo = drive.Host("LPT1");
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        reader_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader_, 0);
        return fifo;
      }
      case Destination::CupsRawQueue:
      case Destination::CupsDriverQueue: {
        if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0) {
          skip_ = "CUPS is not installed here; scripts/deps.sh installs it";
          return "";
        }
        if (!cups_.Start(skip_)) {
          skip_ = "a private cupsd cannot run here: " + skip_;
          return "";
        }
        EXPECT_TRUE(device_.Start());
        std::vector<std::string> queue = {"-p", "VXQ", "-E", "-v", device_.DeviceUri()};
        if (destination == Destination::CupsRawQueue) {
          queue.insert(queue.end(), {"-m", "raw"});
        } else {
          EXPECT_EQ(access(kGenericPdfPpd, R_OK), 0)
              << kGenericPdfPpd << " is missing; scripts/deps.sh installs cups-filters";
          queue.insert(queue.end(), {"-P", kGenericPdfPpd, "-o", "PageSize=Letter"});
        }
        EXPECT_EQ(cups_.Command(kLpadmin, queue), 0) << cups_.Log();
        server_ = std::make_unique<ScopedEnv>("CUPS_SERVER", cups_.Socket().c_str());
        return "cups:VXQ";
      }
    }
    return "";
  }

  // What the destination holds once the program has stopped.
  std::optional<std::string> Printed(Destination destination) {
    switch (destination) {
      case Destination::FreshFile:
      case Destination::FileOverAnOlderReport:
        if (!drive.Exists("REPORT.PRN")) return std::nullopt;
        return drive.Read("REPORT.PRN");
      case Destination::Fifo: {
        std::string received;
        char buffer[4096];
        ssize_t n;
        while ((n = read(reader_, buffer, sizeof buffer)) > 0)
          received.append(buffer, static_cast<std::size_t>(n));
        return received;
      }
      case Destination::CupsRawQueue:
        return device_.NextDocument(60);
      case Destination::CupsDriverQueue:
        return device_.NextDocument(120);  // the filters take a second or two
    }
    return std::nullopt;
  }

  TempDrive drive;
  PrivateCups cups_;
  LoopbackListener device_;
  std::unique_ptr<ScopedEnv> server_;
  std::string skip_;
  int reader_ = -1;
};

TEST_P(CutShortReportTest, KeepsTheHeadingAndTheUsersBeforeTheRecordThatCannotBeRead) {
  const Destination destination = GetParam().destination;
  const std::string setting = Ready(destination);
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_FALSE(HasFailure());

  // Three records and half of a fourth: 448 bytes.
  const std::vector<User> users = NumberedUsers(3);
  std::string bytes;
  for (const User& u : users) bytes += Record(u);
  bytes += std::string(64, 'z');
  ASSERT_EQ(bytes.size(), 448u);
  drive.Write("USERS", bytes);

  ScopedEnv chosen("VX_PRINTER", setting.c_str());
  std::unique_ptr<Printer> printer = ChoosePrinter(std::getenv("VX_PRINTER"));
  InstallPlatform({&terminal, &clock, &speaker, printer.get()});
  terminal.Type(CharKey(13), clock.Ticks() + 1);     // the confirmation
  terminal.Type(CharKey('k'), clock.Ticks() + 500);  // FatalExit's key
  bool ended = false;
  try {
    PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  } catch (const ProgramEnd&) {
    ended = true;
  }
  EXPECT_TRUE(ended) << "the unreadable record stops the program";
  EXPECT_EQ(FileErrorNumber, 62) << "Input past end";
  InstallPlatform({&terminal, &clock, &speaker});
  printer.reset();

  const std::string expected = Heading() + UserLines(users, 0, 3);
  ASSERT_EQ(expected.size(), 299u);
  const std::optional<std::string> printed = Printed(destination);
  ASSERT_TRUE(printed.has_value()) << "nothing reached the destination\n" << cups_.Log();
  if (destination == Destination::CupsDriverQueue) {
    // The PDF the driver made: one sheet, with the same lines.
    e2e::PdfText pdf;
    std::string why;
    ASSERT_TRUE(e2e::ReadPdf(*printed, cups_.Dir(), pdf, why)) << why;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < expected.size();) {
      const std::size_t end = expected.find("\r\n", at);
      lines.push_back(expected.substr(at, end - at));
      at = end + 2;
    }
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_TRUE(e2e::ShowsReportPages(pdf, e2e::ReportPages(lines)));
  } else {
    EXPECT_EQ(*printed, expected);
  }
  if (destination == Destination::FreshFile || destination == Destination::FileOverAnOlderReport) {
    // Only the report and the files of the test are left: no file half made.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.Root()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"REPORT.PRN", "USERS", "VX.CFG"}));
  }
  if (destination == Destination::CupsRawQueue || destination == Destination::CupsDriverQueue) {
    EXPECT_EQ(cups_.JobTitles("VXQ"), std::vector<std::string>{"D:\\USERS"});
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDestination, CutShortReportTest,
                         ::testing::Values(Case{"FreshFile", Destination::FreshFile},
                                           Case{"FileOverAnOlderReport",
                                                Destination::FileOverAnOlderReport},
                                           Case{"Fifo", Destination::Fifo},
                                           Case{"CupsRawQueue", Destination::CupsRawQueue},
                                           Case{"CupsDriverQueue", Destination::CupsDriverQueue}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
