#include "platform/device_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/printer_setting.h"
#include "tests/unit/printer_fixture.h"

namespace vx {
namespace {

using test::PrinterTest;
using test::PseudoTerminal;

TEST_F(PrinterTest, DevicePrinterWritesRawBytesToTheDevice) {
  // /dev/null opens like a device but does not answer LPGETSTATUS.
  std::unique_ptr<Printer> printer = ChoosePrinter("/dev/null");
  EXPECT_TRUE(printer->Ready());
  ASSERT_TRUE(printer->BeginReport());
  EXPECT_TRUE(printer->WriteBytes(std::string(100000, 'x')));
  EXPECT_TRUE(printer->EndReport());
}

TEST_F(PrinterTest, MissingDeviceIsUnavailable) {
  std::unique_ptr<Printer> printer = ChoosePrinter(Path("lp0").c_str());
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 68);
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 68);
}

// A device path must name a character device that is not a terminal, or a
// FIFO: the printer refuses anything else at every open and never writes
// to it.
TEST_F(PrinterTest, DevicePrinterRefusesARegularFileAndLeavesItAsItWas) {
  const std::string file = Path("not-a-printer");
  std::ofstream(file) << "the user's own text, which is longer than the report";
  std::unique_ptr<Printer> printer = ChoosePrinter(file.c_str());
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->ErrorNumber(), 68);
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 68);
  EXPECT_FALSE(printer->WriteBytes("REPORT\r\n"));
  EXPECT_FALSE(printer->EndReport());
  EXPECT_EQ(Read(file), "the user's own text, which is longer than the report");
}

TEST_F(PrinterTest, DeviceAndFilePrintersRefuseATerminal) {
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.Path().empty()) << "no pseudo-terminal here";
  std::vector<std::string> settings = {terminal.Path(), "file:" + terminal.Path()};
  // The terminal of the test, where there is one.
  if (const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC); tty >= 0) {
    close(tty);
    settings.push_back("/dev/tty");
  }
  for (const std::string& setting : settings) {
    std::unique_ptr<Printer> printer = ChoosePrinter(setting.c_str());
    EXPECT_FALSE(printer->Ready()) << setting;
    // A device that is a terminal is no printer (68); a file: target that is
    // no regular file is refused like every file the program writes (75).
    EXPECT_EQ(printer->ErrorNumber(), setting.rfind("file:", 0) == 0 ? 75 : 68) << setting;
    EXPECT_FALSE(printer->BeginReport()) << setting;
    EXPECT_FALSE(printer->WriteBytes("\x1b[2JREPORT\r\n")) << setting;
  }
  EXPECT_EQ(terminal.Shown(), "") << "no byte of a report reaches a terminal";
}

TEST_F(PrinterTest, DevicePrinterTakesAFifoWithAReader) {
  ASSERT_EQ(mkfifo(Path("lp").c_str(), 0600), 0);
  const int reader = open(Path("lp").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::unique_ptr<Printer> printer = ChoosePrinter(Path("lp").c_str());
  EXPECT_TRUE(printer->Ready());
  ASSERT_TRUE(printer->BeginReport());
  EXPECT_TRUE(printer->WriteBytes("LINE\r\n"));
  EXPECT_TRUE(printer->EndReport());
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 6);
  EXPECT_EQ(std::string(got), "LINE\r\n");
  close(reader);
}

// Whether every writer of the FIFO that `reader` reads has closed it since
// the reader opened it (what a reader such as cat takes for the end).
bool WriterLeft(int reader) {
  pollfd watched{reader, POLLIN, 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
}

// The FIFO opened by a ready test that answers true stays open for the
// report that follows and closes only at its end, so a reader of one stream
// gets the whole report; a ready test no report followed lets go when told
// to; a held FIFO whose reader went away is opened afresh at the next test.
TEST_F(PrinterTest, DevicePrinterHoldsTheFifoOfItsReadyTestUntilTheReportEnds) {
  ASSERT_EQ(mkfifo(Path("lp").c_str(), 0600), 0);
  int reader = open(Path("lp").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::unique_ptr<Printer> printer = ChoosePrinter(Path("lp").c_str());
  ASSERT_TRUE(printer->Ready());
  EXPECT_FALSE(WriterLeft(reader)) << "the ready test closed the FIFO";
  ASSERT_TRUE(printer->Ready());  // asked again over the same opening
  EXPECT_FALSE(WriterLeft(reader));
  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes("ONE\r\n"));
  EXPECT_FALSE(WriterLeft(reader));
  ASSERT_TRUE(printer->EndReport());
  EXPECT_TRUE(WriterLeft(reader));
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "ONE\r\n");
  close(reader);

  // A ready test, then no report: let go.
  reader = open(Path("lp").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(printer->Ready());
  EXPECT_FALSE(WriterLeft(reader));
  printer->ReleaseDestination();
  EXPECT_TRUE(WriterLeft(reader));

  // Held while its reader went away and another came: opened afresh.
  ASSERT_TRUE(printer->Ready());
  close(reader);
  reader = open(Path("lp").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(printer->Ready());
  ASSERT_TRUE(printer->BeginReport());
  ASSERT_TRUE(printer->WriteBytes("TWO\r\n"));
  ASSERT_TRUE(printer->EndReport());
  std::memset(got, 0, sizeof got);
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "TWO\r\n");
  close(reader);
}

// A FIFO whose reader never reads: the printer writes without blocking,
// pauses between tries, and fails the report (25, device fault) once a
// minute of pauses has gone by without a byte taken. (A FIFO is a device
// form of VX_PRINTER; file: refuses one.)
TEST_F(PrinterTest, FifoThatIsNeverReadFailsTheReportAfterTheStallLimitOfPauses) {
  {
    const std::string prefix;  // the device form
    const std::string fifo = Path(prefix.empty() ? "device-fifo" : "file-fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::unique_ptr<Printer> printer = ChoosePrinter((prefix + fifo).c_str());
    int pauses = 0;
    printer->SetPause([&pauses] { ++pauses; });
    ASSERT_TRUE(printer->BeginReport()) << prefix;
    const std::string line(80, 'x');
    bool failed = false;
    int pausesAtLastLine = 0;
    for (int n = 0; n < 100000 && !failed; ++n) {
      pausesAtLastLine = pauses;
      failed = !printer->WriteBytes(line);
    }
    ASSERT_TRUE(failed) << prefix << ": the writes never stopped";
    EXPECT_EQ(printer->ErrorNumber(), 25) << prefix;
    EXPECT_EQ(pauses - pausesAtLastLine, TicksIn(60)) << prefix;
    printer->AbortReport();
    close(reader);
  }
}

}  // namespace
}  // namespace vx
