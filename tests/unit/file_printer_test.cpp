#include "platform/file_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/drive_table.h"
#include "platform/file_services.h"
#include "platform/printer_setting.h"
#include "tests/unit/printer_fixture.h"

namespace vx {
namespace {

using test::PrinterTest;

TEST_F(PrinterTest, FilePrinterWritesTheBytesUnchangedAndReplacesThemPerReport) {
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

TEST_F(PrinterTest, FilePrinterReadyTestLeavesNoFileBehind) {
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("new.prn"));
  EXPECT_TRUE(printer->Ready());
  EXPECT_FALSE(std::filesystem::exists(Path("new.prn")));
}

TEST_F(PrinterTest, FilePrinterInAMissingDirectoryIsNotReady) {
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("nowhere/report.prn"));
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 76);
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 76);
}

TEST_F(PrinterTest, FilePrinterOnADirectoryIsNotReady) {
  std::filesystem::create_directory(Path("adir"));
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("adir"));
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 75);
  EXPECT_FALSE(printer->BeginReport());
}

// A file: report is a file replaced whole: a FIFO there is no file, and is
// refused at once, never opened (so never waited on).
TEST_F(PrinterTest, FilePrinterOnAFifoIsNotReady) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const int reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("fifo"));
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 75);
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 75);
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 0);  // nothing came, and the writer never opened
  close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
}

// The earlier report stays whole until the new one ends, and one given up
// leaves it as it was.
TEST_F(PrinterTest, FilePrinterReplacesTheReportOnlyWhenItEnds) {
  std::ofstream(Path("report.prn")) << "the earlier report";
  std::unique_ptr<Printer> printer = MakeFilePrinter(Path("report.prn"));
  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes("half of"));
  EXPECT_EQ(Read(Path("report.prn")), "the earlier report");
  printer->AbortReport();
  EXPECT_EQ(Read(Path("report.prn")), "the earlier report");
  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes("a new report"));
  EXPECT_EQ(Read(Path("report.prn")), "the earlier report");
  ASSERT_TRUE(printer->EndReport());
  EXPECT_EQ(Read(Path("report.prn")), "a new report");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// A link at the name is never written through, and a file the program has
// open (the user file of the report, by its name or a hard link) is never
// replaced.
TEST_F(PrinterTest, FilePrinterRefusesLinksAndTheUserFile) {
  std::ofstream(Path("USERS")) << "the user file";
  std::ofstream(Path("outside")) << "someone else's file";
  std::filesystem::create_symlink(Path("outside"), Path("link.prn"));
  std::filesystem::create_symlink(Path("made"), Path("dangling.prn"));
  std::filesystem::create_hard_link(Path("USERS"), Path("hard.prn"));
  ConfigureDrives("D=" + dir_, dir_);
  const int users = FileOpen("D:\\USERS", FileAccess::Read);
  ASSERT_GE(users, 5);
  struct Case {
    const char* name;
    int number;
  };
  for (const Case& c :
       {Case{"link.prn", 75}, Case{"dangling.prn", 75}, Case{"hard.prn", 86}, Case{"USERS", 86}}) {
    std::unique_ptr<Printer> printer = MakeFilePrinter(Path(c.name));
    EXPECT_FALSE(printer->Ready()) << c.name;
    EXPECT_EQ(printer->ErrorNumber(), c.number) << c.name;
    EXPECT_FALSE(printer->BeginReport()) << c.name;
    EXPECT_EQ(printer->ErrorNumber(), c.number) << c.name;
  }
  ResetFileServices();
  ForgetDrives();
  EXPECT_EQ(Read(Path("USERS")), "the user file");
  EXPECT_EQ(Read(Path("outside")), "someone else's file");
  EXPECT_FALSE(std::filesystem::exists(Path("made")));
}

}  // namespace
}  // namespace vx
