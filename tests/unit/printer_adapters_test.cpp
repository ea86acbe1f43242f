#include "platform/printer_adapters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vx {
namespace {

class PrinterAdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vx-printer-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    dir_ = made;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

TEST_F(PrinterAdaptersTest, FilePrinterWritesTheBytesUnchangedAndReplacesThemPerReport) {
  std::unique_ptr<Printer> printer = ChoosePrinter(("file:" + Path("report.prn")).c_str());
  ASSERT_TRUE(printer->Ready());
  const std::string bytes = std::string("A\r\n\x0c\r\n\xb0\xff", 8) + std::string(1, '\0');
  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes(bytes.substr(0, 4)));
  ASSERT_TRUE(printer->WriteBytes(bytes.substr(4)));
  ASSERT_TRUE(printer->EndReport());
  EXPECT_EQ(Read(Path("report.prn")), bytes);

  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes("second"));
  ASSERT_TRUE(printer->EndReport());
  EXPECT_EQ(Read(Path("report.prn")), "second");
}

TEST_F(PrinterAdaptersTest, FilePrinterReadyTestLeavesNoFileBehind) {
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("new.prn"));
  EXPECT_TRUE(printer->Ready());
  EXPECT_FALSE(std::filesystem::exists(Path("new.prn")));
}

TEST_F(PrinterAdaptersTest, FilePrinterInAMissingDirectoryIsNotReady) {
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("nowhere/report.prn"));
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 76);
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 76);
}

TEST_F(PrinterAdaptersTest, FilePrinterOnADirectoryIsNotReady) {
  std::filesystem::create_directory(Path("adir"));
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("adir"));
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 75);
  EXPECT_FALSE(printer->BeginReport());
}

TEST_F(PrinterAdaptersTest, ReaderGoingAwayFailsTheWriteWithoutEndingTheProgram) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("fifo"));
  EXPECT_FALSE(printer->Ready());  // no reader: answered at once, not waited for
  const int reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(printer->Ready());
  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes("first"));
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  close(reader);
  EXPECT_FALSE(printer->WriteBytes("second"));  // SIGPIPE would have ended the test here
  EXPECT_EQ(printer->ErrorNumber(), 57);
  printer->AbortReport();
}

TEST_F(PrinterAdaptersTest, DevicePrinterWritesRawBytesToTheDevice) {
  // /dev/null opens like a device but does not answer LPGETSTATUS.
  std::unique_ptr<Printer> printer = ChoosePrinter("/dev/null");
  EXPECT_TRUE(printer->Ready());
  ASSERT_TRUE(printer->BeginReport());
  EXPECT_TRUE(printer->WriteBytes(std::string(100000, 'x')));
  EXPECT_TRUE(printer->EndReport());
}

TEST_F(PrinterAdaptersTest, MissingDeviceIsUnavailable) {
  std::unique_ptr<Printer> printer = ChoosePrinter(Path("lp0").c_str());
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 68);
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 68);
}

TEST(PrinterSetting, NamesCupsDevicesAndFiles) {
  for (const char* usable : {"", "cups", "cups:Q", "/dev/lp0", "/dev/usb/lp0", "file:out.prn"})
    EXPECT_TRUE(PrinterSettingUsable(usable)) << usable;
  EXPECT_TRUE(PrinterSettingUsable(nullptr));
  for (const char* unusable : {"lp0", "cups:", "file:", "CUPS", "lpr -P x", "dev/lp0"})
    EXPECT_FALSE(PrinterSettingUsable(unusable)) << unusable;
}

TEST(PrinterSetting, UnusableSettingGivesAPrinterThatIsNeverReady) {
  std::unique_ptr<Printer> printer = ChoosePrinter("lpr -P x");
  ASSERT_NE(printer, nullptr);
  EXPECT_FALSE(printer->Ready());
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 68);
}

// ---- what a CUPS driver queue is sent ----

TEST(DriverQueueText, EveryByteIsItsGlyphAndOnlyTheReportsOwnEndsStayControls) {
  const struct {
    std::string line;
    std::string text;
  } cases[] = {
      {"AB 1\r\n", "AB 1\n"},                 // the line end
      {"\f\r\n", "\f"},                       // the form-feed line: the page end alone
      {"\r\n", "\n"},                         // an empty line
      {"\x81\x94\x82\r\n", "üöé\n"},          // code page 437 letters
      {std::string("N\0L\r\n", 5), "N L\n"},  // NUL shows as a blank
      {"\x1b[2J\r\n", "←[2J\n"},              // ESC as its glyph, never a control
      {"A\fB\r\n", "A♀B\n"},                  // a form feed of data
      {"A\r\nB\r\n", "A♪◙B\n"},               // CR LF of data
      {"\f\r\n\r\n", "♀♪◙\n"},                // not a form-feed line
      {"\f", "♀"},                            // no line end: all glyphs
      {"\xb0\xff\r\n", "░\u00a0\n"},          // the no-break space of code 255
  };
  for (const auto& c : cases) EXPECT_EQ(DriverQueueText(c.line), c.text) << c.line;
}

// A page of lines is told by its line ends, not by its CR LFs: each line
// converts as it would alone, so a CR LF of data stays glyphs and only the
// line that holds just a form feed becomes the page end.
TEST(DriverQueueText, APageOfLinesConvertsLineByLineAtTheEndsItIsGiven) {
  const std::vector<std::string> lines = {
      "  User Name\r\n", "\r\n", "A\r\nB \x81\r\n", "\f\r\n", "\x1b\r\n", "\f\r\n",
  };
  std::string bytes, expected;
  std::vector<std::size_t> ends;
  for (const std::string& line : lines) {
    bytes += line;
    ends.push_back(bytes.size());
    expected += DriverQueueText(line);
  }
  EXPECT_EQ(expected, "  User Name\n\nA♪◙B ü\n\f←\n\f");
  EXPECT_EQ(DriverQueueText(ReportLines{bytes, ends}), expected);
  // Bytes after the last end convert as one more line.
  const std::vector<std::size_t> first(ends.begin(), ends.begin() + 2);
  EXPECT_EQ(DriverQueueText(ReportLines{bytes, first}), "  User Name\n\nA♪◙B ü♪◙♀♪◙←♪◙♀\n");
}

TEST(CupsQueueKind, RawWithoutADriverTextWhereTheDriverTakesTextElseNone) {
  const struct {
    const char* makeAndModel;
    bool hasPpd;
    bool takesText;
    CupsQueueKind kind;
  } cases[] = {
      {"Local Raw Printer", false, true, CupsQueueKind::Raw},
      {"Local Raw Printer", true, true, CupsQueueKind::Raw},
      {"Some Printer", false, true, CupsQueueKind::Raw},  // no driver description
      {"", false, false, CupsQueueKind::Raw},
      {"Generic PDF Printer", true, true, CupsQueueKind::Text},
      {"HP LaserJet, driverless", true, true, CupsQueueKind::Text},
      {"Generic PDF Printer", true, false, CupsQueueKind::NoText},
      {"local raw printer", true, false, CupsQueueKind::NoText},  // the name is exact
  };
  for (const auto& c : cases)
    EXPECT_EQ(KindOfCupsQueue(c.makeAndModel, c.hasPpd, c.takesText), c.kind)
        << c.makeAndModel << " " << c.hasPpd << " " << c.takesText;
}

}  // namespace
}  // namespace vx
