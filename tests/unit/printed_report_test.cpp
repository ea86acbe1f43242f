#include "listings/printed_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "expected_report.h"
#include "fixture.h"
#include "listings/report_writer.h"
#include "platform/file_services.h"
#include "platform/memory_printer.h"
#include "platform/printer_setting.h"
#include "platform/program_end.h"
#include "shell/main_loop.h"
#include "temp_drive.h"
#include "ui/hot_key_trap.h"
#include "ui/printer_port.h"

namespace vx::test {
namespace {

using namespace report;

const User kUnlistable{"NOT LISTED", "NOWHERE", 0, "01-01-90 00:00"};

class PrintedReportTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallPlatform({&terminal, &clock, &speaker, &printer});
    drive.Write("VX.CFG", "D:\\USERS\r\n");
    program.UserFileSpec = "D:\\USERS";
  }

  void WriteUsers(const std::vector<User>& users, const std::string& extra = "") {
    std::string bytes;
    for (const User& u : users) bytes += Record(u);
    drive.Write("USERS", bytes + extra);
  }

  // The menu entry with the record buffer of the main loop; keys as given.
  void PrintWithKeys(const std::vector<Key>& keys) {
    TypeInTurn(keys);
    PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  }

  static bool ScreenHas(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (ScreenText(r).find(text) != std::string::npos) return true;
    return false;
  }

  static int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      ++n;
    return n;
  }

  // Runs `body` and tells whether the program ended on the way.
  template <typename F>
  static bool EndsProgram(F body) {
    try {
      body();
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }

  TempDrive drive;
  MemoryPrinter printer;
  const Key kEnter = CharKey(13);
  const Key kEsc = CharKey(27);
};

// ---- the page layouts ----

TEST_F(PrintedReportTest, EmptyFilePrintsOnlyTheTwoHeadingLines) {
  WriteUsers({});
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading());
  EXPECT_EQ(printer.ReportsBegun(), 1);
  EXPECT_EQ(printer.ReportsEnded(), 1);
  EXPECT_EQ(printer.WritesOutsideReport(), 0);
  EXPECT_TRUE(terminal.ScriptEmpty());
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(pos));
      break;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST_F(PrintedReportTest, OneRecordFillsThePageSoTheFooterFallsOnLine60) {
  const User u{"JOHN SMITH", "SPRINGFIELD, IL", 32767, "12-31-99 23:59"};
  WriteUsers({u});
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLine(u) + BlankLines(56) + Footer(1));
  const std::vector<std::string> lines = SplitLines(printer.Bytes());
  ASSERT_EQ(lines.size(), 61u);
  EXPECT_EQ(lines[59], std::string(34, ' ') + "Page  1 ");  // line 60
  EXPECT_EQ(lines[60], "\x0c");
  EXPECT_EQ(lines[0].size(), 73u);
  EXPECT_EQ(lines[2].size(), 72u);
  EXPECT_EQ(printer.ReportsEnded(), 1);
}

TEST_F(PrintedReportTest, UserLineHasEveryFieldInItsColumns) {
  // A name filling all 31 bytes, a city of 24, the last call cut to 8.
  const User u{"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "123456789012345678901234", 5, "07-04-76 01:02"};
  WriteUsers({u});
  PrintWithKeys({kEnter});
  const std::string line = printer.Bytes().substr(Heading().size(), 74);
  EXPECT_EQ(line, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234123456789012345678901234    5    07-04-76\r\n");
}

TEST_F(PrintedReportTest, Natural57EndsWithTwoEmptyLinesAndNoSecondHeading) {
  const std::vector<User> users = NumberedUsers(57);
  WriteUsers(users);
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 57) + EmptyLines(2) + Footer(1));
}

TEST_F(PrintedReportTest, Natural58PutsTheLastUserOnAPaddedSecondPage) {
  const std::vector<User> users = NumberedUsers(58);
  WriteUsers(users);
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 57) + EmptyLines(2) + Footer(1) +
                                 Heading() + UserLine(users[57]) + BlankLines(56) + Footer(2));
  EXPECT_EQ(printer.ReportsBegun(), 1);  // one job for both pages
  EXPECT_EQ(printer.ReportsEnded(), 1);
}

// The printer gets the report in whole pages, many at a time: a piece once
// the pages gathered make kReportSendAtLeast, the rest at the end, in
// either order; the heading alone of an empty report in one.
TEST_F(PrintedReportTest, ThePrinterGetsWholePagesManyAtATime) {
  const struct {
    int users;
    bool sorted;
    std::size_t writes;
  } cases[] = {{0, false, 1}, {0, true, 1},     {1, false, 1},  {58, false, 1},
               {58, true, 1}, {4000, false, 2}, {4000, true, 2}};
  for (const auto& c : cases) {
    SetUp();
    WriteUsers(NumberedUsers(c.users));
    program.Options.SortOption = c.sorted ? "ON" : "OFF";
    const std::size_t before = printer.WriteSizes().size(), start = printer.Bytes().size();
    PrintWithKeys({kEnter});
    const std::vector<std::size_t> sizes(
        printer.WriteSizes().begin() + static_cast<std::ptrdiff_t>(before),
        printer.WriteSizes().end());
    ASSERT_EQ(sizes.size(), c.writes) << c.users << (c.sorted ? " sorted" : "");
    std::size_t at = start;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      at += sizes[i];
      if (i + 1 < sizes.size()) {
        EXPECT_GE(sizes[i], kReportSendAtLeast) << c.users << " write " << i;
        // The piece is sent at the first page end that reaches the size.
        EXPECT_LT(sizes[i], kReportSendAtLeast + 5000) << c.users << " write " << i;
      }
      if (c.users > 0) {
        EXPECT_EQ(printer.Bytes().substr(at - 3, 3), "\f\r\n") << "a page end, write " << i;
      }
    }
    EXPECT_EQ(at, printer.Bytes().size());
    EXPECT_EQ(printer.WritesOutsideReport(), 0);
  }
}

TEST_F(PrintedReportTest, NaturalLeavesOutUnlistableRecordsAndAppliesLastFirstPerRecord) {
  const User john{"JOHN SMITH", "AKRON, OH", 10, "01-02-93 08:00"};
  const User placeholder{"NEWUSER", "", 10, ""};
  const User zeroLevel{"MARY JONES", "ERIE, PA", 0, "05-06-92 09:00"};
  const User cher{"  CHER  ", "LA, CA", 20, "03-04-92 07:00"};
  WriteUsers({john, placeholder, zeroLevel, cher});
  program.Options.NameOrderOption = "ON";
  PrintWithKeys({kEnter});
  User johnShown = john, cherShown = cher;
  johnShown.name = "SMITH, JOHN";
  cherShown.name = "CHER";
  EXPECT_EQ(printer.Bytes(),
            Heading() + UserLine(johnShown) + UserLine(cherShown) + BlankLines(55) + Footer(1));
}

TEST_F(PrintedReportTest, TrailingUnlistableRecordsAfterAFullPageGiveAPageOfBlanks) {
  const std::vector<User> users = NumberedUsers(57);
  std::vector<User> file = users;
  file.push_back(kUnlistable);
  file.push_back(kUnlistable);
  WriteUsers(file);
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 57) + EmptyLines(2) + Footer(1) +
                                 Heading() + BlankLines(57) + Footer(2));
}

// The users stored last to first, so that only sorting puts them in order.
std::vector<User> Reversed(std::vector<User> users) { return {users.rbegin(), users.rend()}; }

TEST_F(PrintedReportTest, Sorted57EndsWithOneEmptyLine) {
  const std::vector<User> users = NumberedUsers(57);
  WriteUsers(Reversed(users));
  program.Options.SortOption = "ON";
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 57) + EmptyLines(1) + Footer(1));
}

TEST_F(PrintedReportTest, Sorted58PutsTheFooterOnLine61OfTheFullPage) {
  const std::vector<User> users = NumberedUsers(58);
  WriteUsers(Reversed(users));
  program.Options.SortOption = "ON";
  SwitchOptionKeys(false);
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 57) + EmptyLines(1) + Footer(1) +
                                 Heading() + UserLine(users[57]) + BlankLines(56) + Footer(2));
  EXPECT_EQ(SplitLines(printer.Bytes())[60], std::string(34, ' ') + "Page  1 ");  // line 61
  EXPECT_EQ(printer.ReportsEnded(), 1);
  // F3, F4 and F5 are on again afterwards.
  EXPECT_EQ(HotKeyStateOf(HotKey::F3), HotKeyState::On);
  EXPECT_EQ(HotKeyStateOf(HotKey::F4), HotKeyState::On);
  EXPECT_EQ(HotKeyStateOf(HotKey::F5), HotKeyState::On);
}

TEST_F(PrintedReportTest, SortedTrailingUnlistableAfterAFullPageGiveAPageOfBlanks) {
  const std::vector<User> users = NumberedUsers(57);
  std::vector<User> file = Reversed(users);
  User last = kUnlistable;
  last.name = "ZZ NOT LISTED";  // sorts after every listable name
  file.insert(file.begin(), last);
  WriteUsers(file);
  program.Options.SortOption = "ON";
  PrintWithKeys({kEnter});
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 57) + EmptyLines(1) + Footer(1) +
                                 Heading() + BlankLines(57) + Footer(2));
}

TEST_F(PrintedReportTest, SortedZToAWithLastFirstNamesAndTheStatusLineFromVxCfg) {
  const User a{"ANN ZED", "X", 1, "01-01-91"}, b{"BOB YOUNG", "Y", 2, "02-02-92"},
      c{"CAL XU", "Z", 3, "03-03-93"};
  WriteUsers({b, c, a});
  program.Options = {"ON", "ON", "ON"};
  program.UserFileSpec = "C:\\ELSEWHERE";  // the sorted report reads VX.CFG itself
  PrintWithKeys({kEnter});
  User za = a, yb = b, xc = c;
  za.name = "ZED, ANN";
  yb.name = "YOUNG, BOB";
  xc.name = "XU, CAL";
  EXPECT_EQ(printer.Bytes(),
            Heading() + UserLine(za) + UserLine(yb) + UserLine(xc) + BlankLines(54) + Footer(1));
  EXPECT_EQ(ScreenText(25, 12, 8), "D:\\USERS");
}

TEST_F(PrintedReportTest, ReportIsOneJobNamedAfterTheUserFileThatVxCfgNamesInBothOrders) {
  for (const char* sort : {"OFF", "ON"}) {
    MemoryPrinter named;
    InstallPlatform({&terminal, &clock, &speaker, &named});
    drive.Write("VX.CFG", "D:\\BBS\\CALLERS.DAT\r\n");
    drive.Write("BBS/CALLERS.DAT", Record(NumberedUsers(1)[0]));
    program.UserFileSpec = "C:\\ELSEWHERE";  // the report reads VX.CFG itself
    program.Options.SortOption = sort;
    PrintWithKeys({kEnter});
    EXPECT_EQ(named.Title(), "D:\\BBS\\CALLERS.DAT") << sort;
    EXPECT_EQ(named.ReportsBegun(), 1) << sort;
    EXPECT_EQ(named.ReportsEnded(), 1) << sort;
  }
}

// ---- the printer-ready loop and the confirmation ----

class PrintedReportScreenTest : public PrintedReportTest {
 protected:
  void SetUp() override {
    PrintedReportTest::SetUp();
    // F1 in the script photographs the screen: its handler runs inside a
    // wait, after the answering key is taken and before it is acted on.
    SetHotKeyHandler(HotKey::F1, [this] { snaps.push_back({Screen(), speaker.Signals().size()}); });
  }
  // Keys that answer the next wait, due together far beyond what comes first.
  void At(const std::vector<Key>& keys) {
    due_ += 500;
    for (const Key& k : keys) terminal.Type(k, due_);
  }
  void Print() {
    PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  }

  static bool ScreenHasIn(const ScreenImage& image, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (TextOf(image, r, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }

  static std::string TextOf(const ScreenImage& image, int row, int col, int len) {
    std::string out;
    for (int c = col; c < col + len; ++c) out += static_cast<char>(image.at(row, c).ch);
    return out;
  }

  struct Snap {
    ScreenImage screen;
    std::size_t signals;
  };
  std::vector<Snap> snaps;
  const Key kSnap = ExtendedKey(scan::F1);

 private:
  Tick due_ = 0;
};

const std::string k255(6, '\xff');

TEST_F(PrintedReportScreenTest, NotReadyBoxSignalsAtEveryTryAndEscReturnsToTheBackdrop) {
  WriteUsers(NumberedUsers(2));
  FillScreen();
  printer.SetReadyAfterScript(false);
  At({CharKey('a')});
  At({kSnap, kEsc});
  Print();

  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));
  EXPECT_EQ(printer.ReadyTests(), 2);
  EXPECT_EQ(printer.ReportsBegun(), 0);
  EXPECT_EQ(printer.Bytes(), "");
  EXPECT_TRUE(terminal.ScriptEmpty());

  // The box during the second try: rows 10 to 15, columns 25 to 54, red.
  ASSERT_EQ(snaps.size(), 1u);
  const ScreenImage& box = snaps[0].screen;
  EXPECT_EQ(snaps[0].signals, 2u);
  EXPECT_EQ(TextOf(box, 11, 27, 26), "The printer is NOT ready! ");
  EXPECT_EQ(TextOf(box, 12, 27, 26), "Correct the problem then  ");
  EXPECT_EQ(TextOf(box, 13, 27, 26), k255 + "Press Any key" + k255 + " ");
  EXPECT_EQ(TextOf(box, 14, 27, 26), "(ESC to Cancel and Return)");
  EXPECT_EQ(box.at(10, 25).ch, 201);
  EXPECT_EQ(box.at(15, 54).ch, 188);
  for (int r = 10; r <= 15; ++r)
    for (int c = 25; c <= 54; ++c) EXPECT_EQ(box.at(r, c).attr, 79) << r << "," << c;

  // After Esc: the backdrop everywhere.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(ScreenText(r), std::string(80, '\xb0')) << r;
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(ScreenAttr(r, c), 7);
  }
}

TEST_F(PrintedReportScreenTest, NotReadyBoxInMonochromeKeepsTheSchemeColours) {
  WriteUsers({});
  program.Scheme.ColourMode = false;
  printer.SetReadyAfterScript(false);
  At({kSnap, kEsc});
  Print();
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snaps[0].screen.at(10, 25).attr, program.Scheme.FrameColour);
  EXPECT_EQ(snaps[0].screen.at(11, 27).attr, program.Scheme.TextColour);
}

TEST_F(PrintedReportScreenTest, ReadyAfterTwoNotReadyAnswersClosesTheBoxAndPrints) {
  const std::vector<User> users = NumberedUsers(1);
  WriteUsers(users);
  FillScreen();
  const ScreenImage before = Screen();
  printer.ScriptReady({false, false});
  At({CharKey('a')});
  At({kSnap, CharKey('b')});
  At({kSnap, kEnter});  // the confirmation
  Print();

  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));
  EXPECT_EQ(printer.ReadyTests(), 3);
  EXPECT_EQ(printer.Bytes(), Heading() + UserLine(users[0]) + BlankLines(56) + Footer(1));
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(TextOf(snaps[0].screen, 13, 33, 13), "Press Any key");
  // The confirmation comes after the printer turned ready.
  EXPECT_EQ(TextOf(snaps[1].screen, 11, 20, 37), "Output will be FIRST LAST Name order.");
  // Both boxes are gone and what they covered is back; only the status
  // line of the confirmation is new.
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(Screen().at(r, c), before.at(r, c)) << r << "," << c;
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(PrintedReportScreenTest, EscAtTheConfirmationPrintsNothing) {
  WriteUsers(NumberedUsers(3));
  At({kEsc});
  Print();
  EXPECT_EQ(printer.ReportsBegun(), 0);
  EXPECT_EQ(printer.Bytes(), "");
  EXPECT_EQ(speaker.Signals(), std::vector<int>{});
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(PrintedReportScreenTest, EscAtTheSortedConfirmationPrintsNothingAndSwitchesF3ToF5On) {
  WriteUsers(NumberedUsers(3));
  program.Options.SortOption = "ON";
  SwitchOptionKeys(false);
  At({kEsc});
  Print();
  EXPECT_EQ(printer.ReportsBegun(), 0);
  EXPECT_EQ(printer.Bytes(), "");
  EXPECT_EQ(HotKeyStateOf(HotKey::F3), HotKeyState::On);
  EXPECT_EQ(HotKeyStateOf(HotKey::F4), HotKeyState::On);
  EXPECT_EQ(HotKeyStateOf(HotKey::F5), HotKeyState::On);
}

// ---- printer failures ----

class PrinterFailureTest : public PrintedReportScreenTest,
                           public ::testing::WithParamInterface<bool> {};

TEST_P(PrinterFailureTest, FailureMidwayStopsTheReportShowsTheErrorAndReturnsToTheMenu) {
  const bool sorted = GetParam();
  const std::vector<User> users = NumberedUsers(58);
  WriteUsers(sorted ? Reversed(users) : users);
  program.Options.SortOption = sorted ? "ON" : "OFF";
  const std::string whole = Heading() + UserLines(users, 0, 57) + EmptyLines(sorted ? 1 : 2) +
                            Footer(1) + Heading() + UserLine(users[57]) + BlankLines(56) +
                            Footer(2);
  printer.FailAfterBytes(1000, 27);
  FillScreen();
  const int descriptors = OpenDescriptors();
  At({kEnter});
  At({kSnap, CharKey('k')});

  // Through the main menu's dispatch: the report returns, the program
  // goes on.
  EXPECT_FALSE(EndsProgram([this] { DispatchChoice(program, 3); }));

  EXPECT_EQ(printer.Bytes(), whole.substr(0, 1000));
  EXPECT_EQ(printer.WritesOutsideReport(), 0);  // nothing sent after the failure
  EXPECT_EQ(printer.ReportsEnded(), 0);
  EXPECT_EQ(printer.ReportsAborted(), 1);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_EQ(FileErrorNumber, 27);
  EXPECT_EQ(OpenDescriptors(), descriptors);  // the user file is closed
  EXPECT_TRUE(terminal.ScriptEmpty());

  // The warning: the error text in a box of width 20 at row 10, red.
  ASSERT_EQ(snaps.size(), 1u);
  const ScreenImage& box = snaps[0].screen;
  EXPECT_EQ(TextOf(box, 11, 30, 20), "Out of paper        ");
  EXPECT_EQ(box.at(10, 28).ch, 201);
  EXPECT_EQ(box.at(10, 28).attr, 79);
  EXPECT_EQ(box.at(12, 51).attr, 79);
  EXPECT_EQ(box.at(13, 51).attr, 8);  // the shadow stays dark
  // The box is gone afterwards and nothing else is said.
  EXPECT_FALSE(ScreenHas("Out of paper"));
  EXPECT_FALSE(ScreenHas("rint"));
  if (sorted) {
    EXPECT_EQ(HotKeyStateOf(HotKey::F5), HotKeyState::On);
  }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PrinterFailureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sorted" : "Natural"; });

TEST_F(PrintedReportScreenTest, PrinterThatCannotStartTheReportShowsItsErrorAndPrintsNothing) {
  WriteUsers(NumberedUsers(2));
  printer.FailNextBegin(68);
  At({kEnter});
  At({kSnap, CharKey('k')});
  Print();
  EXPECT_EQ(printer.ReportsBegun(), 0);
  EXPECT_EQ(printer.Bytes(), "");
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(TextOf(snaps[0].screen, 11, 30, 18), "Device unavailable");
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
}

TEST_F(PrintedReportScreenTest, MissingVxCfgStopsTheProgramBeforeAnyJob) {
  WriteUsers(NumberedUsers(2));
  std::filesystem::remove(drive.Host("VX.CFG"));
  At({kEnter});
  At({CharKey('k')});  // FatalExit's key
  EXPECT_TRUE(EndsProgram([this] { Print(); }));
  EXPECT_EQ(printer.ReportsBegun(), 0);
  EXPECT_EQ(printer.Bytes(), "");
}

// The lines before the record stay printed: the job ends with them, so
// that it prints, before the program stops.
TEST_F(PrintedReportScreenTest, UnreadableRecordEndsTheJobWithTheLinesBeforeItThenStops) {
  const std::vector<User> users = NumberedUsers(3);
  WriteUsers(users, std::string(100, 'z'));  // a fourth record that reads short
  At({kEnter});
  At({CharKey('k')});
  EXPECT_TRUE(EndsProgram([this] { Print(); }));
  EXPECT_EQ(printer.Bytes(), Heading() + UserLines(users, 0, 3));
  EXPECT_EQ(printer.ReportsEnded(), 1);
  EXPECT_EQ(printer.ReportsAborted(), 0);
  EXPECT_EQ(FileErrorNumber, 62);  // the file error, not the printer's
}

// ---- a real printer that stops taking bytes ----

// The report goes to a FIFO whose reader never reads, as a printer device
// (a path) and as a file: target. The printer does not block: it pauses in
// the program's tick waits, where F1 still runs, and after a minute of
// them without a byte taken the report fails like any printer failure,
// with the program going on.
class StalledFifoTest : public PrintedReportScreenTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(StalledFifoTest, ReportFailsAfterTheStallLimitWhileHotKeysRun) {
  const std::string fifo = drive.Host("LPT1");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);  // the smallest pipe: it fills at once
  std::unique_ptr<Printer> real = ChoosePrinter((std::string(GetParam()) + fifo).c_str());
  InstallPlatform({&terminal, &clock, &speaker, real.get()});
  const std::vector<User> users = NumberedUsers(200);
  WriteUsers(users);

  terminal.Type(kEnter, 1);   // the confirmation
  terminal.Type(kSnap, 600);  // while the writes wait for room
  const Tick afterLimit = 1 + TicksIn(60) + 100;
  terminal.Type(kSnap, afterLimit);  // in the warning, with its key
  terminal.Type(CharKey('k'), afterLimit);
  EXPECT_FALSE(EndsProgram([this] { DispatchChoice(program, 3); }));

  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_FALSE(ScreenHasIn(snaps[0].screen, "Device fault"))
      << "F1 ran during the stall, before the report failed";
  EXPECT_EQ(snaps[0].signals, 0u);
  EXPECT_EQ(TextOf(snaps[1].screen, 11, 30, 20), "Device fault        ");
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_EQ(FileErrorNumber, 25);
  EXPECT_TRUE(terminal.ScriptEmpty());

  // What the reader finds is the report's beginning, nothing lost or doubled.
  std::string received;
  char buffer[8192];
  ssize_t n;
  while ((n = read(reader, buffer, sizeof buffer)) > 0)
    received.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  const std::string report = Heading() + UserLines(users, 0, 57);
  ASSERT_FALSE(received.empty());
  ASSERT_LT(received.size(), report.size());
  EXPECT_EQ(received, report.substr(0, received.size()));
}

INSTANTIATE_TEST_SUITE_P(DeviceAndFile, StalledFifoTest, ::testing::Values(""),
                         [](const auto& info) {
                           return std::string(info.param).empty() ? "Device" : "File";
                         });

// ---- a FIFO read as one stream ----

// A reader of a FIFO that reads it as "cat FIFO > FILE" does: one stream,
// up to the first end of file, which comes when the last writer closes
// it; then it is gone. Opened before the program looks at the FIFO, so
// that it is there for the ready test; it reads whenever the test lets it
// run (Run), as a reader running beside the program would.
class OneStreamReader {
 public:
  explicit OneStreamReader(const std::string& fifo)
      : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {}
  ~OneStreamReader() { Stop(); }
  OneStreamReader(const OneStreamReader&) = delete;
  OneStreamReader& operator=(const OneStreamReader&) = delete;

  bool Open() const { return fd_ >= 0; }
  bool Ended() const { return fd_ < 0; }
  const std::string& Received() const { return received_; }

  // Reads what has come; at the end of the stream it closes the FIFO and
  // ends. Before any writer has opened the FIFO there is no end yet.
  void Run() {
    char buffer[4096];
    while (fd_ >= 0) {
      pollfd watched{fd_, POLLIN, 0};
      if (poll(&watched, 1, 0) <= 0) return;  // nothing yet
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        received_.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 && (watched.revents & POLLHUP) != 0) {
        Stop();  // the writer closed it: the end of the stream
      } else {
        return;
      }
    }
  }

 private:
  void Stop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_;
  std::string received_;
};

// A reader of one stream gets the whole report, the same bytes as a file:
// the FIFO is opened once, by the ready test, and closed once, at the end.
// The reader runs while the confirmation waits (between the ready test and
// the report), and after the report.
TEST_F(PrintedReportTest, FifoReadAsOneStreamGetsTheWholeReportLikeAFile) {
  const std::vector<User> users = NumberedUsers(200);
  WriteUsers(users);
  const auto printTo = [this](const std::string& setting, const std::vector<Key>& keys) {
    std::unique_ptr<Printer> real = ChoosePrinter(setting.c_str());
    InstallPlatform({&terminal, &clock, &speaker, real.get()});
    PrintWithKeys(keys);
    InstallPlatform({&terminal, &clock, &speaker, &printer});
  };
  printTo("file:" + drive.Host("REPORT.PRN"), {kEnter});
  const std::string toFile = drive.Read("REPORT.PRN");
  std::string report;
  for (int page = 1; page <= 3; ++page)
    report += Heading() + UserLines(users, 57 * (page - 1), 57) + EmptyLines(2) + Footer(page);
  report += Heading() + UserLines(users, 171, 29) + BlankLines(28) + Footer(4);
  ASSERT_TRUE(toFile == report) << "the file holds " << toFile.size() << " bytes";

  const std::string fifo = drive.Host("LPT1");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  OneStreamReader reader(fifo);
  ASSERT_TRUE(reader.Open());
  SetHotKeyHandler(HotKey::F1, [&reader] { reader.Run(); });
  printTo(fifo, {ExtendedKey(scan::F1), kEnter});  // F1: the reader runs
  reader.Run();
  EXPECT_EQ(speaker.Signals(), std::vector<int>{}) << "the printer was ready and never failed";
  EXPECT_TRUE(reader.Ended()) << "the FIFO was left open";
  EXPECT_EQ(reader.Received().size(), toFile.size());
  EXPECT_TRUE(reader.Received() == toFile) << "the FIFO's bytes differ from the file's";
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// A report turned down at the confirmation lets go of the FIFO that its
// ready test opened: the reader ends with nothing, and does not wait on.
TEST_F(PrintedReportTest, FifoOfAReportTurnedDownAtTheConfirmationIsLetGo) {
  WriteUsers(NumberedUsers(2));
  const std::string fifo = drive.Host("LPT1");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  OneStreamReader reader(fifo);
  ASSERT_TRUE(reader.Open());
  std::unique_ptr<Printer> real = ChoosePrinter(fifo.c_str());
  InstallPlatform({&terminal, &clock, &speaker, real.get()});
  PrintWithKeys({kEsc});
  reader.Run();
  EXPECT_TRUE(reader.Ended()) << "the FIFO is still held open";
  EXPECT_EQ(reader.Received(), "");
}

// ---- the ready test ----

TEST_F(PrintedReportTest, PrinterReadyAsksTheInstalledPrinterForPrinterOneOnly) {
  printer.ScriptReady({true, false});
  EXPECT_FALSE(PrinterReady(2));
  EXPECT_EQ(printer.ReadyTests(), 0);
  EXPECT_TRUE(PrinterReady(1));
  EXPECT_FALSE(PrinterReady(1));
  EXPECT_EQ(printer.ReadyTests(), 2);
  InstallPlatform({&terminal, &clock, &speaker});
  EXPECT_FALSE(PrinterReady(1));
  EXPECT_FALSE(PrinterBeginReport("D:\\USERS"));
  EXPECT_EQ(PrinterErrorNumber(), 68);
}

}  // namespace
}  // namespace vx::test
