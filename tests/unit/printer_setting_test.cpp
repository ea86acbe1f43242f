#include "platform/printer_setting.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/unit/printer_fixture.h"

namespace vx {
namespace {

using test::PrinterTest;
using test::PseudoTerminal;

TEST(PrinterSetting, NamesCupsDevicesAndFiles) {
  for (const char* usable : {"", "cups", "cups:Q", "/dev/lp0", "/dev/usb/lp0", "file:out.prn"})
    EXPECT_TRUE(PrinterSettingUsable(usable)) << usable;
  EXPECT_TRUE(PrinterSettingUsable(nullptr));
  for (const char* unusable : {"lp0", "cups:", "file:", "CUPS", "lpr -P x", "dev/lp0"})
    EXPECT_FALSE(PrinterSettingUsable(unusable)) << unusable;
}

// What start-up is told about a setting: a device path that names an
// existing file of another kind, or a terminal, is refused with the
// reason; a path that does not exist yet is taken (a printer plugged in
// later).
TEST_F(PrinterTest, SettingNamingAFileOfTheWrongKindOrATerminalIsRefusedWithTheReason) {
  std::ofstream(Path("regular")) << "x";
  std::filesystem::create_directory(Path("directory"));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.Path().empty());

  const std::string tail = ", not a printer device or FIFO";
  const struct {
    std::string setting;
    std::string problem;
  } cases[] = {
      {Path("regular"), "is a regular file" + tail},
      {Path("directory"), "is a directory" + tail},
      {socketPath, "is not a printer device or FIFO"},
      {terminal.Path(), "is a terminal, not a printer"},
      {"file:" + terminal.Path(), "is not a regular file"},
      {"file:" + Path("fifo"), "is not a regular file"},
      {"lpr -P x", "names no printer (cups, cups:QUEUE, /dev/..., file:PATH)"},
      {Path("fifo"), ""},
      {"/dev/null", ""},
      {Path("not-there"), ""},
      {"file:" + Path("report.prn"), ""},
      {"cups:Q", ""},
  };
  for (const auto& c : cases) {
    const std::string problem = PrinterSettingProblem(c.setting.c_str());
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.setting;
    } else {
      EXPECT_EQ(problem, "VX_PRINTER: \"" + c.setting + "\" " + c.problem);
    }
    EXPECT_EQ(PrinterSettingUsable(c.setting.c_str()), c.problem.empty()) << c.setting;
  }
  close(listening);
}

TEST(PrinterSetting, ProblemShowsTheSettingsControlBytesEscaped) {
  EXPECT_EQ(PrinterSettingProblem("lp\x1b]2;x\x07\xff"),
            "VX_PRINTER: \"lp\\x1B]2;x\\x07\\xFF\" names no printer (cups, cups:QUEUE, /dev/..., "
            "file:PATH)");
}

TEST(PrinterSetting, UnusableSettingGivesAPrinterThatIsNeverReady) {
  std::unique_ptr<Printer> printer = ChoosePrinter("lpr -P x");
  ASSERT_NE(printer, nullptr);
  EXPECT_FALSE(printer->Ready());
  EXPECT_FALSE(printer->BeginReport());
  EXPECT_EQ(printer->ErrorNumber(), 68);
}

// ---- what a CUPS driver queue is sent ----

}  // namespace
}  // namespace vx
