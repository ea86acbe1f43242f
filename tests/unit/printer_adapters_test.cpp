#include "platform/printer_adapters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "platform/file_services.h"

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

// A file: report is a file replaced whole: a FIFO there is no file, and is
// refused at once, never opened (so never waited on).
TEST_F(PrinterAdaptersTest, FilePrinterOnAFifoIsNotReady) {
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
TEST_F(PrinterAdaptersTest, FilePrinterReplacesTheReportOnlyWhenItEnds) {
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
TEST_F(PrinterAdaptersTest, FilePrinterRefusesLinksAndTheUserFile) {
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

// A pseudo-terminal pair; the slave stands for any terminal, such as the
// one vx runs in.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& Path() const { return path_; }
  // What reached the terminal so far.
  std::string Shown() const {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

// A device path must name a character device that is not a terminal, or a
// FIFO: the printer refuses anything else at every open and never writes
// to it.
TEST_F(PrinterAdaptersTest, DevicePrinterRefusesARegularFileAndLeavesItAsItWas) {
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

TEST_F(PrinterAdaptersTest, DeviceAndFilePrintersRefuseATerminal) {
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

TEST_F(PrinterAdaptersTest, DevicePrinterTakesAFifoWithAReader) {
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

// A FIFO whose reader never reads: the printer writes without blocking,
// pauses between tries, and fails the report (25, device fault) once a
// minute of pauses has gone by without a byte taken. (A FIFO is a device
// form of VX_PRINTER; file: refuses one.)
TEST_F(PrinterAdaptersTest, FifoThatIsNeverReadFailsTheReportAfterTheStallLimitOfPauses) {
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
TEST_F(PrinterAdaptersTest, SettingNamingAFileOfTheWrongKindOrATerminalIsRefusedWithTheReason) {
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
