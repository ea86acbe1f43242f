// The report of the real vx on a CUPS driver queue: a private cupsd with a
// queue made from the Generic PDF driver of cups-filters, its device a
// loopback listener that catches the PDF the filters make. The PDF must
// have one sheet per report page, on Letter and on A4, and every page
// must show its report page line for line and column for column, code
// page 437 letters and the glyphs of control bytes included. Where no
// cupsd can run, the tests are skipped with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf_text.h"
#include "private_cups.h"
#include "vx_e2e.h"

namespace e2e {
namespace {

using cups_test::kCupsd;
using cups_test::kLpadmin;

constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
const std::string kSpec = "D:\\USERS";
constexpr bool kColour = true;
constexpr int kJobWaitSeconds = 120;  // a safety net: the filters take a second or two

// The queue's default paper and how pdfinfo names it.
struct Media {
  const char* pageSize;  // the driver's PageSize option
  const char* shownAs;   // the end of pdfinfo's "Page size" line
};

void PrintTo(const Media& media, std::ostream* out) { *out << media.pageSize; }

class DriverQueueTest : public ::testing::TestWithParam<Media> {
 protected:
  void SetUp() override {
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0)
      GTEST_SKIP() << "CUPS is not installed here (" << kCupsd << ", " << kLpadmin
                   << "); scripts/deps.sh installs it";
    ASSERT_EQ(access(kGenericPdfPpd, R_OK), 0)
        << kGenericPdfPpd << " is missing; scripts/deps.sh installs cups-filters";
    std::string why;
    if (!cups.Start(why)) GTEST_SKIP() << "a private cupsd cannot run here: " << why;
    ASSERT_TRUE(device.Start());
    ASSERT_EQ(
        cups.Command(kLpadmin, {"-p", "VXPDF", "-E", "-v", device.DeviceUri(), "-P", kGenericPdfPpd,
                                "-o", std::string("PageSize=") + GetParam().pageSize}),
        0)
        << cups.Log();
  }

  // Prints the report of `records` from the menu of a real vx whose
  // printer is the driver queue, ends the program, and reads back the PDF
  // that reached the queue's device.
  void PrintWithVx(const std::vector<UserRecord>& records) {
    dir.Write("USERS", UserFileBytes(records));
    dir.Write("VX.CFG", kSpec + "\r\n");
    VtermSession s;
    ASSERT_TRUE(StartVx(s, dir, {"x", "OFF"},
                        {{"VX_PRINTER", "cups:VXPDF"}, {"CUPS_SERVER", cups.Socket()}}));
    const ExpectedScreen title = TitleScreen(kColour);
    ExpectedScreen screen = title;
    MenuBar(screen, 1, kColour);
    ASSERT_TRUE(ShowsSoon(s, screen, Display::Colour, kMenuWaitMs));
    // Print All Users: the queue is ready, so the confirmation comes at
    // once; Enter there prints, and the menu comes back.
    for (int choice = 2; choice <= 3; ++choice) {
      MenuBar(screen, choice, kColour);
      ASSERT_TRUE(s.SendKey("Right"));
      ASSERT_TRUE(ShowsSoon(s, screen));
    }
    screen = title;
    StatusLine(screen, kSpec, {}, kColour);
    ConfirmBox(screen, {}, kColour);
    ASSERT_TRUE(s.SendKey("Enter"));
    ASSERT_TRUE(ShowsSoon(s, screen));
    screen = title;
    StatusLine(screen, kSpec, {}, kColour);
    MenuBar(screen, 1, kColour);
    ASSERT_TRUE(s.SendKey("Enter"));
    ASSERT_TRUE(ShowsSoon(s, screen, Display::Colour, kStepWaitMs)) << s.ScreenDump();

    const std::optional<std::string> caught = device.NextDocument(kJobWaitSeconds);
    ASSERT_TRUE(caught.has_value()) << "nothing reached the queue's device\n" << cups.Log();
    std::string why;
    ASSERT_TRUE(ReadPdf(*caught, dir.Path(), pdf, why)) << why;

    ASSERT_TRUE(s.SendKey("Esc"));
    const VtermSession::ExitStatus status = s.WaitExit(kExitWaitMs);
    ASSERT_TRUE(status.finished) << s.ScreenDump();
    EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
    EXPECT_TRUE(HandedBack(s));
  }

  // The checks every report shares: one job named after the user file, on
  // the queue's paper, and every report page on a sheet of its own.
  void ExpectPrinted(const std::vector<UserRecord>& records) {
    const std::vector<std::vector<std::u32string>> pages = ReportPages(NaturalReportLines(records));
    EXPECT_EQ(cups.JobTitles("VXPDF"), std::vector<std::string>{kSpec});
    EXPECT_EQ(pdf.title, kSpec);
    EXPECT_NE(pdf.pageSize.find(GetParam().shownAs), std::string::npos) << pdf.pageSize;
    EXPECT_EQ(static_cast<std::size_t>(pdf.pages), pages.size());
    EXPECT_TRUE(ShowsReportPages(pdf, pages));
  }

  cups_test::PrivateCups cups;
  cups_test::LoopbackListener device;
  TempDir dir;
  PdfText pdf;
};

// About two hundred users with the names, cities and dates of a real
// board, and a few records the report leaves out.
std::vector<UserRecord> BoardOf200() {
  static const char* const kFirst[] = {"JOHN",   "MARY",  "ROBERT", "LINDA", "JAMES", "SUSAN",
                                       "DAVID",  "KAREN", "PAUL",   "NANCY", "MARK",  "BETTY",
                                       "GEORGE", "HELEN", "FRANK",  "ALICE", "WALTER"};
  static const char* const kLast[] = {"SMITH",  "JOHNSON", "WILLIAMS", "BROWN",  "JONES",
                                      "MILLER", "DAVIS",   "GARCIA",   "WILSON", "MOORE",
                                      "TAYLOR", "THOMAS",  "JACKSON"};
  static const char* const kCities[] = {"SPRINGFIELD, IL", "PORTLAND, OR", "AUSTIN, TX",
                                        "DAYTON, OH",      "TOLEDO, OH",   "FRESNO, CA",
                                        "MOBILE, AL",      "PEORIA, IL",   "TAMPA, FL"};
  std::vector<UserRecord> records;
  for (int n = 0; n < 210; ++n) {
    if (n % 21 == 20) {  // the placeholder of a free slot, left out
      records.push_back(MakeUser("NEWUSER", 10, "", "01-01-90 00:00"));
      continue;
    }
    const std::string name =
        std::string(kFirst[n % 17]) + " " + static_cast<char>('A' + n % 26) + " " + kLast[n % 13];
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-9%d %02d:%02d", 1 + n % 12, 1 + n % 28, n % 10,
                  n % 24, n % 60);
    records.push_back(MakeUser(name, 1 + (n * 37) % 255, kCities[n % 9], date));
  }
  return records;
}

TEST_P(DriverQueueTest, ReportOf200UsersPrintsOneSheetPerPageWithEachPagesText) {
  const std::vector<UserRecord> records = BoardOf200();
  ASSERT_EQ(ReportPages(NaturalReportLines(records)).size(), 4u) << "200 users make four pages";
  PrintWithVx(records);
  if (HasFatalFailure()) return;
  ExpectPrinted(records);
}

TEST_P(DriverQueueTest, CodePage437LettersAndControlBytesPrintOnOneSheetAsTheirGlyphs) {
  const std::vector<UserRecord> records = {
      MakeUser("J\x9aRGEN M\x81LLER", 40, "K\x94LN, GERMANY", "03-14-94 21:07"),
      MakeUser("REN\x90 D\x81RER", 30, "M\x81NCHEN, BAYERN", "11-02-93 08:15"),
      MakeUser("ZO\x89 L\x82ON", 25,
               "CAF\x90 ROUGE, QU\x90"
               "BEC",
               "07-30-94 12:00"),
      MakeUser(std::string("NUL\0HIDDEN", 10), 20, std::string("ESC\x1b[2J CITY", 12),
               "05-05-94 05:05"),
      MakeUser("FORM\x0c"
               "FEED",
               15, "CR\r\nLF TOWN", "12-24-93 23:59"),
      MakeUser("UMLAUT U O E", 10, "PLAIN U O E", "01-02-94 03:04"),
  };
  ASSERT_EQ(ReportPages(NaturalReportLines(records)).size(), 1u);
  PrintWithVx(records);
  if (HasFatalFailure()) return;
  ExpectPrinted(records);
  EXPECT_EQ(pdf.pages, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPapers, DriverQueueTest,
                         ::testing::Values(Media{"Letter", "(letter)"}, Media{"A4", "(A4)"}),
                         [](const auto& info) { return std::string(info.param.pageSize); });

}  // namespace
}  // namespace e2e
