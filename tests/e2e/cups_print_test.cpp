// The report through a real CUPS scheduler: a private cupsd of the test's
// own, a raw queue whose device is a loopback TCP listener of the test,
// and the real printer adapter. The bytes that reach the listener must be
// the report, byte for byte. Where no cupsd can run, the tests that need
// one are skipped with the reason.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listings/printed_report.h"
#include "platform/cups_printer.h"
#include "platform/file_services.h"
#include "platform/printer_setting.h"
#include "private_cups.h"
#include "shell/program_state.h"
#include "tests/unit/expected_report.h"
#include "tests/unit/fixture.h"
#include "tests/unit/temp_drive.h"
#include "ui/hot_key_trap.h"
#include "ui/printer_port.h"
#include "ui/screen.h"

namespace vx::test {
namespace {

using namespace report;
using cups_test::kCupsd;
using cups_test::kLpadmin;
using cups_test::LoopbackListener;
using cups_test::PrivateCups;
using cups_test::ScopedEnv;
using cups_test::SilentServer;

// A driver that takes only PNG images: a queue made with it cannot print
// text at all.
constexpr const char* kImageOnlyPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"VXIMAGE.PPD\"\n"
    "*Manufacturer: \"VX\"\n"
    "*Product: \"(VX Image Printer)\"\n"
    "*ModelName: \"VX Image Printer\"\n"
    "*ShortNickName: \"VX Image Printer\"\n"
    "*NickName: \"VX Image Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*cupsFilter2: \"image/png image/png 0 -\"\n"
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: Letter\n"
    "*PageSize Letter: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter: \"18 36 594 756\"\n"
    "*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter: \"612 792\"\n";

class CupsPrintTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0)
      GTEST_SKIP() << "CUPS is not installed here (" << kCupsd << ", " << kLpadmin
                   << "); scripts/deps.sh installs it";
    std::string why;
    if (!cups.Start(why)) GTEST_SKIP() << "a private cupsd cannot run here: " << why;
    ASSERT_TRUE(device.Start());
    ASSERT_EQ(cups.Command(kLpadmin, {"-p", "VXQ", "-E", "-v", device.DeviceUri(), "-m", "raw"}), 0)
        << cups.Log();
    server = std::make_unique<ScopedEnv>("CUPS_SERVER", cups.Socket().c_str());
    drive.Write("VX.CFG", "D:\\USERS\r\n");
  }
  void TearDown() override {
    InstallPlatform({});
    server.reset();
    ProgramTest::TearDown();
  }

  // The report of `users` through the menu entry, on the printer that
  // VX_PRINTER names, as the program chooses it at start-up.
  void PrintThrough(const char* setting, const std::vector<User>& users) {
    ScopedEnv chosen("VX_PRINTER", setting);
    std::unique_ptr<Printer> printer = ChoosePrinter(std::getenv("VX_PRINTER"));
    InstallPlatform({&terminal, &clock, &speaker, printer.get()});
    std::string bytes;
    for (const User& u : users) bytes += Record(u);
    drive.Write("USERS", bytes);
    terminal.Type(CharKey(13), clock.Ticks() + 1);  // the confirmation
    PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
    InstallPlatform({&terminal, &clock, &speaker});
  }

  PrivateCups cups;
  LoopbackListener device;
  std::unique_ptr<ScopedEnv> server;
  TempDrive drive;
};

TEST_F(CupsPrintTest, ReportReachesTheRawQueueByteForByte) {
  std::vector<User> users = NumberedUsers(58);
  users[3].name =
      std::string("\xb0\xe1 \x1b[2J", 7);  // CP437 and control bytes go through unchanged
  PrintThrough("cups:VXQ", users);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{});  // ready at once: no warning
  const std::optional<std::string> received = device.NextDocument(60);
  ASSERT_TRUE(received.has_value()) << "nothing reached the queue's device\n" << cups.Log();
  EXPECT_EQ(*received, Heading() + UserLines(users, 0, 57) + EmptyLines(2) + Footer(1) + Heading() +
                           UserLine(users[57]) + BlankLines(56) + Footer(2));
  // One job, named after the user file that VX.CFG names.
  EXPECT_EQ(cups.JobTitles("VXQ"), std::vector<std::string>{"D:\\USERS"});
}

TEST_F(CupsPrintTest, DefaultDestinationTakesTheReportWhenOneIsSet) {
  ScopedEnv noLpdest("LPDEST", nullptr);
  ScopedEnv noPrinter("PRINTER", nullptr);
  ASSERT_EQ(cups.Command(kLpadmin, {"-d", "VXQ"}), 0) << cups.Log();
  const std::vector<User> users = NumberedUsers(1);
  PrintThrough("cups", users);
  const std::optional<std::string> received = device.NextDocument(60);
  ASSERT_TRUE(received.has_value()) << cups.Log();
  EXPECT_EQ(*received, Heading() + UserLine(users[0]) + BlankLines(56) + Footer(1));
}

TEST_F(CupsPrintTest, ReadyOnlyWhileTheQueueExistsIsNotStoppedAndAcceptsJobs) {
  std::unique_ptr<Printer> queue = MakeCupsPrinter("VXQ");
  EXPECT_TRUE(queue->Ready());

  std::unique_ptr<Printer> missing = MakeCupsPrinter("NOSUCHQUEUE");
  EXPECT_FALSE(missing->Ready());
  EXPECT_EQ(missing->ErrorNumber(), 68);

  ASSERT_EQ(cups.Command("/usr/sbin/cupsdisable", {"VXQ"}), 0) << cups.Log();
  EXPECT_FALSE(queue->Ready());  // printer-state 5
  EXPECT_EQ(queue->ErrorNumber(), 71);
  ASSERT_EQ(cups.Command("/usr/sbin/cupsenable", {"VXQ"}), 0) << cups.Log();
  EXPECT_TRUE(queue->Ready());

  ASSERT_EQ(cups.Command("/usr/sbin/cupsreject", {"VXQ"}), 0) << cups.Log();
  EXPECT_FALSE(queue->Ready());
  EXPECT_FALSE(queue->BeginReport());
  ASSERT_EQ(cups.Command("/usr/sbin/cupsaccept", {"VXQ"}), 0) << cups.Log();
  EXPECT_TRUE(queue->Ready());
}

TEST_F(CupsPrintTest, NotReadyQueueKeepsTheWarningUpAndEscPrintsNothing) {
  ASSERT_EQ(cups.Command("/usr/sbin/cupsreject", {"VXQ"}), 0) << cups.Log();
  std::unique_ptr<Printer> printer = ChoosePrinter("cups:VXQ");
  InstallPlatform({&terminal, &clock, &speaker, printer.get()});
  terminal.Type(CharKey(27), 1000);
  PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(CupsPrintTest, QueueThatCannotTakeTextStopsTheReportWithItsError) {
  const std::string ppd = cups.Dir() + "/image-only.ppd";
  std::ofstream(ppd) << kImageOnlyPpd;
  ASSERT_EQ(cups.Command(kLpadmin, {"-p", "VXIMG", "-E", "-v", device.DeviceUri(), "-P", ppd}), 0)
      << cups.Log();
  std::unique_ptr<Printer> printer = ChoosePrinter("cups:VXIMG");
  EXPECT_TRUE(printer->Ready());  // it exists and takes jobs
  InstallPlatform({&terminal, &clock, &speaker, printer.get()});
  drive.Write("USERS", Record(NumberedUsers(1)[0]));
  // F1 photographs the warning while it waits for its key.
  std::string warning;
  SetHotKeyHandler(HotKey::F1, [&warning] { warning = ScreenText(11, 30, 20); });
  terminal.Type(CharKey(13), clock.Ticks() + 1);  // the confirmation
  terminal.Type(ExtendedKey(scan::F1), clock.Ticks() + 500);
  terminal.Type(CharKey('k'), clock.Ticks() + 500);
  PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);

  // The printer failure of the report: signal 6, the error text in the
  // warning until a key, and no job at all.
  EXPECT_EQ(warning, "Device fault        ");
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_EQ(FileErrorNumber, 25);
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(cups.JobTitles("VXIMG"), std::vector<std::string>{});
  EXPECT_FALSE(device.NextDocument(1).has_value());
}

// The scheduler stops answering once the job has begun: the end of the
// document waits for an answer that never comes, in the printer's pauses,
// and fails the report within a few seconds; so does the cancel after it.
TEST_F(CupsPrintTest, SchedulerThatStopsAnsweringMidJobFailsTheReportInItsPauses) {
  std::unique_ptr<Printer> printer = MakeCupsPrinter("VXQ");
  int pauses = 0;
  printer->SetPause([&pauses] { ++pauses; });
  ASSERT_TRUE(printer->Ready());
  ASSERT_TRUE(printer->BeginReport());
  cups.Freeze();
  const int before = pauses;
  EXPECT_TRUE(printer->WriteBytes(Heading()));  // the connection still takes bytes
  EXPECT_FALSE(printer->EndReport());
  EXPECT_EQ(printer->ErrorNumber(), 25);  // device fault, as for a stalled device
  EXPECT_GT(pauses, before) << "the waits for the scheduler go through the pauses";
  cups.Thaw();
}

// A server that takes the connection and never answers: each ready test
// gives up after a few seconds of the program's own tick waits, in which
// hot keys run, and the not-ready box comes up as for any printer that is
// not ready; each key in the box tries once more, as long again.
class CupsSilentServerTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(silent.Start());
    server = std::make_unique<ScopedEnv>("CUPS_SERVER", silent.Socket().c_str());
    drive.Write("VX.CFG", "D:\\USERS\r\n");
    drive.Write("USERS", Record(NumberedUsers(1)[0]));
  }
  void TearDown() override {
    InstallPlatform({});
    server.reset();
    ProgramTest::TearDown();
  }

  static bool ScreenHas(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (ScreenText(r).find(text) != std::string::npos) return true;
    return false;
  }

  SilentServer silent;
  std::unique_ptr<ScopedEnv> server;
  TempDrive drive;
};

TEST_F(CupsSilentServerTest, ReadyTestGivesUpWhileHotKeysRunThenTheNotReadyBoxComesUp) {
  std::unique_ptr<Printer> printer = ChoosePrinter("cups:VXQ");
  InstallPlatform({&terminal, &clock, &speaker, printer.get()});
  // F1 notes when it ran, whether the box was up and how many warnings
  // had sounded.
  struct Snap {
    Tick tick;
    bool box;
    std::size_t warnings;
  };
  std::vector<Snap> snaps;
  SetHotKeyHandler(HotKey::F1, [&] {
    snaps.push_back({clock.Ticks(), ScreenHas("NOT ready"), speaker.Signals().size()});
  });
  terminal.Type(ExtendedKey(scan::F1), 20);    // while the first ready test waits
  terminal.Type(CharKey('a'), 1000);           // in the box: try again
  terminal.Type(ExtendedKey(scan::F1), 1020);  // while the second one waits
  terminal.Type(CharKey(27), 2000);            // give up
  PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);

  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_GE(silent.Connections(), 2);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0].tick, 20);
  EXPECT_FALSE(snaps[0].box) << "F1 ran during the first ready test, before the box";
  EXPECT_EQ(snaps[0].warnings, 0u);
  EXPECT_EQ(snaps[1].tick, 1020);
  EXPECT_TRUE(snaps[1].box) << "the box stays up during the second try";
  EXPECT_EQ(snaps[1].warnings, 1u) << "F1 ran during the second ready test";
}

TEST_F(CupsSilentServerTest, NoJobBeginsAndTheWaitGoesThroughThePauses) {
  std::unique_ptr<Printer> printer = MakeCupsPrinter("VXQ");
  int pauses = 0;
  printer->SetPause([&pauses] { ++pauses; });
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 68);
  EXPECT_GT(pauses, 0);
  EXPECT_FALSE(printer->WriteBytes("x"));
  EXPECT_FALSE(printer->EndReport());
}

// Needs no scheduler: a server that is not there answers not ready at
// once, and no report can begin.
TEST(CupsPrintNoServer, AbsentServerIsNotReady) {
  char pattern[] = "/tmp/vx-nocups-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string socketPath = std::string(pattern) + "/no.sock";
  {
    ScopedEnv server("CUPS_SERVER", socketPath.c_str());
    std::unique_ptr<Printer> printer = ChoosePrinter("cups:VXQ");
    EXPECT_FALSE(printer->Ready());
    EXPECT_EQ(printer->ErrorNumber(), 68);
    EXPECT_FALSE(printer->BeginReport());
    EXPECT_FALSE(printer->WriteBytes("x"));
    EXPECT_FALSE(printer->EndReport());
  }
  rmdir(pattern);
}

}  // namespace
}  // namespace vx::test
