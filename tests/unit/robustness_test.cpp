// Every loader against the files a sysop could hand the program: user
// files that are empty, cut short, very large, not files at all, unreadable
// or shrinking under a listing; VX.CFG of every odd size and content; help
// pictures and help texts that are short, long, binary or huge. Each gets
// the program's own warning or its documented behaviour, never a crash, a
// hang (the scripted keyboard throws instead of waiting), a write outside a
// buffer (the sanitizer build runs these too) or a changed user file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "config/config_file.h"
#include "fixture.h"
#include "listings/output_options.h"
#include "listings/printed_report.h"
#include "listings/user_list_screen.h"
#include "platform/file_printer.h"
#include "platform/file_services.h"
#include "platform/memory_printer.h"
#include "platform/program_end.h"
#include "shell/help_aids.h"
#include "shell/hot_keys.h"
#include "temp_drive.h"
#include "tools/delimited_export.h"
#include "tools/find_user.h"
#include "ui/file_viewer.h"
#include "unprivileged.h"

namespace vx::test {
namespace {

const Key kEsc = CharKey(27), kEnter = CharKey(13), kAny = CharKey('x');
const Key kHook = ExtendedKey(scan::F1);  // runs the test's hook inside a wait

// One 128-byte record with a name, a level and a city; blanks elsewhere.
std::string User(const std::string& name, int level, const std::string& city = "TOWN, ST") {
  std::string record(128, ' ');
  record.replace(0, name.size(), name);
  record[46] = static_cast<char>(level & 0xFF);
  record[47] = static_cast<char>((level >> 8) & 0xFF);
  record.replace(62, city.size(), city);
  record.replace(105, 8, "01-02-94");
  return record;
}

// "USER 1001", "USER 1002", ...: names that sort in their numbers' order.
std::string Users(int count) {
  std::string file;
  for (int n = 1; n <= count; ++n) file += User("USER " + std::to_string(1000 + n), 10);
  return file;
}

std::vector<Key> Typed(const std::string& text) {
  std::vector<Key> keys;
  for (char ch : text) keys.push_back(CharKey(static_cast<unsigned char>(ch)));
  return keys;
}

enum class Tool { Find, List, SortedList, Print, SortedPrint, Export };

std::string NameOf(Tool tool) {
  switch (tool) {
    case Tool::Find:
      return "Find";
    case Tool::List:
      return "List";
    case Tool::SortedList:
      return "SortedList";
    case Tool::Print:
      return "Print";
    case Tool::SortedPrint:
      return "SortedPrint";
    case Tool::Export:
      return "Export";
  }
  return "?";
}

void PrintTo(Tool tool, std::ostream* os) { *os << NameOf(tool); }

const Tool kEveryTool[] = {Tool::Find,  Tool::List,        Tool::SortedList,
                           Tool::Print, Tool::SortedPrint, Tool::Export};

// The size and modification time of a file: enough to see that nothing
// wrote to it, without reading a file of 200 MB back.
struct FileStamp {
  bool exists = false;
  off_t size = 0;
  long long seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// A sparse user file of `records` records: `first` at the start, `last` at
// the end and zeros (level 0, never listed) between.
bool WriteSparse(const std::string& path, std::int64_t records, const std::string& first,
                 const std::string& last) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, records * 128) == 0 && pwrite(fd, first.data(), 128, 0) == 128 &&
                  pwrite(fd, last.data(), 128, (records - 1) * 128) == 128;
  close(fd);
  return ok;
}

bool ScreenHas(const std::string& text) {
  for (int r = 1; r <= kScreenRows; ++r)
    if (ScreenText(r).find(text) != std::string::npos) return true;
  return false;
}

// Every file a tool opened was closed again: the lowest handle is free.
bool NoFileOpen() {
  FileClose(5);
  return FileErrorNumber == 52;
}

class Robustness : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallPlatform({&terminal, &clock, &speaker, &printer});
    ArmHotKeys(program);
    SetHotKeyHandler(HotKey::F1, [this] {
      if (hook) hook();
    });
    program.UserFileSpec = "D:\\USERS";
    drive.Write("VX.CFG", "D:\\USERS\r\n");
    // A tool that stops on a read failure in natural order leaves its file
    // open on the way to FatalExit; the handles are the process's own.
    for (int handle = 5; handle < 64; ++handle) FileClose(handle);
  }

  // Keys from the next tick on, `spacing` ticks apart, each answering one
  // wait.
  void Keys(const std::vector<Key>& keys, Tick spacing = 1) {
    for (const Key& k : keys) terminal.Type(k, clock.Ticks() + (typed_ += spacing));
  }

  // Runs one tool with `keys`; true when it ended the program (through
  // FileErrorStop and FatalExit).
  bool Ends(Tool tool, const std::vector<Key>& keys, Tick spacing = 1) {
    program.Options = {};
    NormaliseOptions(program.Options);
    if (tool == Tool::SortedList || tool == Tool::SortedPrint) program.Options.SortOption = "ON";
    Keys(keys, spacing);
    try {
      std::string result;
      UserRecord& record = program.RecordBuffer;
      switch (tool) {
        case Tool::Find:
          FindUser(program.UserFileSpec, program.Options, record, result, program.Scheme);
          break;
        case Tool::List:
        case Tool::SortedList:
          DisplayUserList(program.UserFileSpec, program.Options, result, record, program.Scheme);
          break;
        case Tool::Print:
        case Tool::SortedPrint:
          PrintAllUsers(program.UserFileSpec, program.Options, record, program.Scheme);
          break;
        case Tool::Export:
          ExportDelimited(program.UserFileSpec, program.Options, record, program.Scheme);
          break;
      }
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }

  // Keys that take a tool through its question (the name to find, or the
  // confirmation) and one more wait (a page, or FatalExit).
  static std::vector<Key> Answers(Tool tool) {
    if (tool != Tool::Find) return {kAny, kAny};
    std::vector<Key> keys = Typed("NOBODY");
    keys.push_back(kEnter);
    keys.push_back(kAny);
    return keys;
  }

  TempDrive drive;
  MemoryPrinter printer;
  std::function<void()> hook;

 private:
  Tick typed_ = 0;
};

// ---- A user file that cannot be read -------------------------------------

struct Unreadable {
  std::string name;
  std::string spec;
  std::string error;
  // Makes the case in the drive's root; false where this machine cannot.
  std::function<bool(const TempDrive&)> make;
  // Only permission bits deny it, and they deny every user but root: the
  // tool runs as an unprivileged user.
  bool deniedByPermissions = false;
};
void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

const Unreadable kUnreadable[] = {
    {"Missing", "D:\\USERS", "File not found", [](const TempDrive&) { return true; }},
    {"InAMissingDirectory", "D:\\NODIR\\USERS", "Path not found",
     [](const TempDrive&) { return true; }},
    {"ADirectory", "D:\\USERS", "Access denied",
     [](const TempDrive& d) { return std::filesystem::create_directory(d.Host("USERS")); }},
    {"AFifo", "D:\\USERS", "Access denied",
     [](const TempDrive& d) { return mkfifo(d.Host("USERS").c_str(), 0644) == 0; }},
    {"APartialLastRecord", "D:\\USERS", "Input past end",
     [](const TempDrive& d) {
       d.Write("USERS", Users(3) + std::string(65, 'z'));  // counts as a fourth record
       return true;
     }},
    {"WithoutReadPermission", "D:\\USERS", "Access denied",
     [](const TempDrive& d) {
       d.Write("USERS", Users(3));
       return chmod(d.Host("USERS").c_str(), 0) == 0;
     },
     true},
};

class UnreadableUserFile : public Robustness,
                           public ::testing::WithParamInterface<std::tuple<Unreadable, Tool>> {};

// Every tool stops through the one failure sequence: signal 6, the error
// text, FatalExit; nothing is written anywhere.
TEST_P(UnreadableUserFile, StopsTheToolWithItsErrorText) {
  const auto& [c, tool] = GetParam();
  ASSERT_TRUE(c.make(drive));
  program.UserFileSpec = c.spec;
  drive.Write("VX.CFG", c.spec + "\r\n");
  const FileStamp before = StampOf(drive.Host("USERS"));
  const auto stops = [&, tool = tool, &c = c] {
    EXPECT_TRUE(Ends(tool, Answers(tool))) << Rows(1, 25);
    EXPECT_TRUE(ScreenHas(c.error)) << Rows(1, 25);
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
    EXPECT_TRUE(StampOf(drive.Host("USERS")) == before);
    if (c.name == "APartialLastRecord") {
      // The records before the short one were written out; the report has
      // no footer. In natural order the tool leaves the user file open on
      // the way to FatalExit (the sorted ones close it first).
      const std::string lines = drive.Read("VX_DEL.TXT");
      if (tool == Tool::Export) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
      }
      if (tool == Tool::Print) {
        EXPECT_EQ(printer.Bytes().find("Page"), std::string::npos);
      }
    } else {
      EXPECT_FALSE(drive.Exists("VX_DEL.TXT"));
      EXPECT_EQ(printer.Bytes(), "");
      EXPECT_TRUE(NoFileOpen());
    }
  };
  if (c.deniedByPermissions) {
    const UnprivilegedRun run = RunUnprivileged(stops, {drive.Root()});
    if (!run.ran) GTEST_SKIP() << run.skipped;
    EXPECT_TRUE(run.passed) << "as an unprivileged user";
  } else {
    stops();
  }
  chmod(drive.Host("USERS").c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, UnreadableUserFile,
                         ::testing::Combine(::testing::ValuesIn(kUnreadable),
                                            ::testing::ValuesIn(kEveryTool)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" +
                                  NameOf(std::get<1>(info.param));
                         });

// ---- An empty user file ----------------------------------------------------

class EmptyUserFile : public Robustness, public ::testing::WithParamInterface<Tool> {};

// No records: nothing is listed, printed or found, and the export writes
// an empty file. No error.
TEST_P(EmptyUserFile, GivesEmptyOutputsAndNoError) {
  const Tool tool = GetParam();
  drive.Write("USERS", "");
  EXPECT_FALSE(Ends(tool, Answers(tool))) << Rows(1, 25);
  EXPECT_TRUE(NoFileOpen());
  EXPECT_EQ(drive.Read("USERS"), "");
  switch (tool) {
    case Tool::Find:
      EXPECT_EQ(speaker.Signals(), std::vector<int>{6}) << "not found";
      break;
    case Tool::Print:
    case Tool::SortedPrint:
      EXPECT_EQ(
          printer.Bytes(),
          "  User Name                    City/State               Level   Last Call\r\n\r\n");
      break;
    case Tool::Export:
      EXPECT_EQ(drive.Read("VX_DEL.TXT"), "");
      break;
    case Tool::List:
    case Tool::SortedList:
      EXPECT_TRUE(speaker.Signals().empty()) << "no page, no signal";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, EmptyUserFile, ::testing::ValuesIn(kEveryTool),
                         [](const auto& info) { return NameOf(info.param); });

// ---- Large user files ------------------------------------------------------

class LargeUserFile : public Robustness,
                      public ::testing::WithParamInterface<std::tuple<std::int64_t, Tool>> {};

// Files of 32 768 records (4 MB, beyond a 16-bit count) and of 1 638 400
// records (200 MB, sparse) are counted and read in full: find reaches the
// last record, the listings show both listable users on one page, the
// report and the export hold both.
TEST_P(LargeUserFile, IsCountedAndReadInFull) {
  const auto [records, tool] = GetParam();
  ASSERT_TRUE(WriteSparse(drive.Host("USERS"), records, User("FIRST IN FILE", 10),
                          User("ZZ LAST IN FILE", 20)));
  const FileStamp before = StampOf(drive.Host("USERS"));
  std::vector<Key> keys = {kAny, kEsc};  // the confirmation, then Esc at the only page
  if (tool == Tool::Find) {
    keys = Typed("zz last in file");
    keys.push_back(kEnter);
  }
  ASSERT_FALSE(Ends(tool, keys)) << Rows(1, 25);
  EXPECT_TRUE(StampOf(drive.Host("USERS")) == before);
  EXPECT_TRUE(NoFileOpen());
  switch (tool) {
    case Tool::Find:
      EXPECT_EQ(ScreenText(4, 21, 17), " ZZ LAST IN FILE ");
      EXPECT_NE(ScreenText(4, 64, 10).find(std::to_string(records)), std::string::npos)
          << ScreenText(4, 64, 10);
      break;
    case Tool::List:
    case Tool::SortedList:
      EXPECT_EQ(ScreenText(3, 5, 15), "FIRST IN FILE  ");
      EXPECT_EQ(ScreenText(4, 5, 15), "ZZ LAST IN FILE");
      EXPECT_EQ(ScreenText(5, 3, 76), std::string(76, ' '));
      EXPECT_EQ(ScreenText(24, 34, 9), " Page  1 ");
      break;
    case Tool::Print:
    case Tool::SortedPrint:
      EXPECT_NE(printer.Bytes().find("\r\nFIRST IN FILE"), std::string::npos);
      EXPECT_NE(printer.Bytes().find("\r\nZZ LAST IN FILE"), std::string::npos);
      EXPECT_NE(printer.Bytes().find("Page  1 \r\n\f\r\n"), std::string::npos);
      break;
    case Tool::Export: {
      const std::string lines = drive.Read("VX_DEL.TXT");
      EXPECT_EQ(lines.substr(0, 16), "\"FIRST IN FILE\",");
      EXPECT_NE(lines.find("\r\n\"ZZ LAST IN FILE\","), std::string::npos);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
      break;
    }
  }
}

std::string LargeName(const ::testing::TestParamInfo<std::tuple<std::int64_t, Tool>>& info) {
  return std::to_string(std::get<0>(info.param)) + "Records_" + NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(FourMegabytes, LargeUserFile,
                         ::testing::Combine(::testing::Values(std::int64_t{32768}),
                                            ::testing::ValuesIn(kEveryTool)),
                         LargeName);
// 200 MB takes a few seconds a tool: one tool of each way of reading, the
// natural loop that stops at a match, the table of the sorted order, and
// the natural loop that writes.
INSTANTIATE_TEST_SUITE_P(TwoHundredMegabytes, LargeUserFile,
                         ::testing::Combine(::testing::Values(std::int64_t{1638400}),
                                            ::testing::Values(Tool::Find, Tool::SortedList,
                                                              Tool::Export)),
                         LargeName);

// ---- A user file too large to sort in memory -----------------------------

class HugeUserFile : public Robustness, public ::testing::WithParamInterface<Tool> {};

// The sorted listing and the sorted report hold every record in memory. A
// user file far too large for that (64 GB, sparse) is refused with the
// program's own warning before a record is read, rather than ending the
// program with an allocation failure.
TEST_P(HugeUserFile, IsRefusedForSortingWithOutOfMemory) {
  ASSERT_TRUE(
      WriteSparse(drive.Host("USERS"), std::int64_t{1} << 29, User("FIRST", 10), User("LAST", 10)));
  const FileStamp before = StampOf(drive.Host("USERS"));
  EXPECT_TRUE(Ends(GetParam(), {kAny, kAny})) << Rows(1, 25);
  EXPECT_TRUE(ScreenHas("Out of memory")) << Rows(1, 25);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_TRUE(StampOf(drive.Host("USERS")) == before);
  EXPECT_EQ(printer.Bytes(), "");
  EXPECT_TRUE(NoFileOpen());
}

INSTANTIATE_TEST_SUITE_P(Sorted, HugeUserFile,
                         ::testing::Values(Tool::SortedList, Tool::SortedPrint),
                         [](const auto& info) { return NameOf(info.param); });

// ---- A user file that shrinks while it is listed --------------------------

// Cut to 10 records while the natural listing waits at its first page: the
// next record read is past the end, and the program stops as for any record
// that cannot be read.
TEST_F(Robustness, AUserFileCutShortDuringTheNaturalListingStopsWithInputPastEnd) {
  drive.Write("USERS", Users(45));
  hook = [&] { ASSERT_EQ(truncate(drive.Host("USERS").c_str(), 10 * 128), 0); };
  // The confirmation; at page 1 the hook, then the key that turns the page;
  // one key for FatalExit.
  // Far apart, so that the hook and the turning key arrive while the page
  // waits.
  EXPECT_TRUE(Ends(Tool::List, {kAny, kHook, kAny, kAny}, 200));
  EXPECT_TRUE(ScreenHas("Input past end")) << Rows(1, 25);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
}

// The sorted listing holds every record from the start: cutting the file
// while it shows its first page changes nothing it lists.
TEST_F(Robustness, AUserFileCutShortDuringTheSortedListingIsListedWhole) {
  drive.Write("USERS", Users(45));
  hook = [&] { ASSERT_EQ(truncate(drive.Host("USERS").c_str(), 10 * 128), 0); };
  EXPECT_FALSE(Ends(Tool::SortedList, {kAny, kHook, kAny, kAny, kEsc}, 200)) << Rows(1, 25);
  EXPECT_EQ(ScreenText(24, 34, 9), " Page  3 ");
  EXPECT_EQ(ScreenText(7, 5, 9), "USER 1045") << "all 45 users listed";
  EXPECT_TRUE(NoFileOpen());
}

// ---- The report to a file on a full disk ---------------------------------

// The report's file destination fills up halfway: the printer's error text
// in the program's warning, one key, and the program goes on; the earlier
// report is still there, whole, and nothing else is.
TEST_F(Robustness, AReportToAFileOnAFullDiskWarnsAndTheProgramGoesOn) {
  drive.Write("USERS", Users(1000));
  const std::string small = drive.Host("SMALL");
  ASSERT_TRUE(std::filesystem::create_directory(small));
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "this machine does not let the test mount a small tmpfs";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{small};
  drive.Write("SMALL/REPORT.PRN", "the earlier report");
  const std::unique_ptr<Printer> file = MakeFilePrinter(small + "/REPORT.PRN");
  InstallPlatform({&terminal, &clock, &speaker, file.get()});
  std::string warning;
  hook = [&] { warning = Rows(10, 13); };
  // The confirmation; at the warning the hook, then the key that closes it.
  EXPECT_FALSE(Ends(Tool::Print, {kAny, kHook, kAny}, 200)) << Rows(1, 25);
  EXPECT_NE(warning.find("Disk is full"), std::string::npos) << warning;
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_EQ(drive.Read("SMALL/REPORT.PRN"), "the earlier report");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small), {}), 1);
  EXPECT_EQ(drive.Read("USERS"), Users(1000));
  EXPECT_TRUE(NoFileOpen());
}

// ---- VX.CFG ----------------------------------------------------------------

struct ConfigCase {
  std::string name;
  std::string file;
  std::string spec;   // what LoadConfig makes of it
  std::string error;  // what the export that follows stops with
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

std::string Binary() {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 37 % 256));
  return bytes;
}

const ConfigCase kConfigs[] = {
    {"NoByte", "", "", "Bad filename"},
    {"OneByte", "D", "", "Bad filename"},
    {"TwoBytes", "\r\n", "", "Bad filename"},
    // Its first line feed is byte 195: the line ends there.
    {"Binary", Binary(), Binary().substr(0, 193), "Bad filename"},
    {"TenThousandBytes", std::string(10000, 'B'), std::string(1022, 'B'), "Bad filename"},
    {"ANulByte", std::string("D:\\USERS\0X\r\n", 12), std::string("D:\\USERS\0X", 10),
     "Bad filename"},
    // The second line, which names the real user file, is never read.
    {"ASecondLine", "D:\\NONE\r\nD:\\USERS\r\n", "D:\\NONE", "File not found"},
    {"NoLineEnd", "D:\\USERS", "D:\\USE", "File not found"},
};

class ConfigFile : public Robustness, public ::testing::WithParamInterface<ConfigCase> {};

// LoadConfig takes what it can; the help picture and the status line show
// the spec within the screen; the export then opens that name or refuses
// it with its error text, and never opens another file in its place (the
// name before a NUL or a line break is a real user file here).
TEST_P(ConfigFile, GivesASpecThatIsShownAndOpenedOrRefused) {
  const ConfigCase& c = GetParam();
  drive.Write("USERS", Users(3));
  drive.Write("VX.CFG", c.file);
  program.UserFileSpec = "stale";
  program.UserFileSpec = LoadConfig(program.Scheme);
  EXPECT_EQ(program.UserFileSpec, c.spec);

  drive.Write("VX172B.001", std::string("\xFD\0\0\0\0\xA0\x0F", 7) + std::string(4000, '.'));
  FillScreen();
  const ScreenImage screen = Screen();
  terminal.Type(kAny, clock.Ticks() + 100);  // once the picture is whole
  ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme);
  EXPECT_EQ(Screen().cells, screen.cells) << "the help picture gave the screen back";
  StatusLine(program.UserFileSpec, program.Options, program.Scheme);
  EXPECT_EQ(ScreenText(25, 2, 9), "USERFILE:");

  EXPECT_TRUE(Ends(Tool::Export, {kAny, kAny}));
  EXPECT_TRUE(ScreenHas(c.error)) << Rows(1, 25);
  EXPECT_FALSE(drive.Exists("VX_DEL.TXT")) << "no user file was opened";
  EXPECT_TRUE(NoFileOpen());
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ConfigFile, ::testing::ValuesIn(kConfigs),
                         [](const auto& info) { return info.param.name; });

// A FIFO as VX.CFG is no file to read: the program stops with its error
// text, and nothing waits for a writer.
TEST_F(Robustness, AFifoAsTheConfigurationFileStopsWithItsErrorText) {
  std::filesystem::remove(drive.Host("VX.CFG"));
  ASSERT_EQ(mkfifo(drive.Host("VX.CFG").c_str(), 0644), 0);
  program.UserFileSpec = "stale";
  Keys({kAny});
  int code = -1;
  try {
    program.UserFileSpec = LoadConfig(program.Scheme);
  } catch (const ProgramEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 2);
  EXPECT_EQ(program.UserFileSpec, "stale");
  EXPECT_TRUE(ScreenHas("Access denied")) << Rows(1, 25);
  EXPECT_TRUE(NoFileOpen());
}

// ---- VX172B.001 ------------------------------------------------------------

struct PictureCase {
  std::string name;
  bool present;
  std::string file;
  std::string error;  // ends the program with this text
  int cellsShown;     // otherwise: this many cells from the file, the rest black
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

std::string PictureFile(int length, int cells) {
  std::string file = std::string("\xFD\0\xB8\0\0", 5);
  file += static_cast<char>(length & 0xFF);
  file += static_cast<char>(length >> 8);
  for (int i = 0; i < cells; ++i) file += std::string{static_cast<char>('A' + i % 26), 0x1E};
  return file;
}

const PictureCase kPictures[] = {
    {"Missing", false, "", "File not found", 0},
    {"Empty", true, "", "Input past end", 0},
    {"AHeaderAlone", true, PictureFile(4000, 0), "", 0},
    {"Short", true, PictureFile(4000, 150), "", 150},
    {"LengthField65535", true, PictureFile(65535, 2500), "", 2000},
};

class HelpPicture : public Robustness, public ::testing::WithParamInterface<PictureCase> {};

// Missing or empty ends the program through the failure sequence; a header
// alone, a short picture and a length field of 65 535 show what there is
// (black where nothing came, nothing beyond the buffer) and give the
// screen back.
TEST_P(HelpPicture, IsShownOrRefusedAndTheScreenComesBack) {
  const PictureCase& c = GetParam();
  if (c.present) drive.Write("VX172B.001", c.file);
  FillScreen();
  const ScreenImage before = Screen();
  ScreenImage shown;
  // F10 photographs the picture while it waits for its key, late enough for
  // the picture to be whole (it grows for 12 ticks).
  SetHotKeyHandler(HotKey::F10, [&] { shown = Screen(); });
  terminal.Type(ExtendedKey(scan::F10), 100);
  terminal.Type(kAny, 101);
  terminal.Type(kAny, 102);
  bool ended = false;
  try {
    ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme);
  } catch (const ProgramEnd&) {
    ended = true;
  }
  if (!c.error.empty()) {
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ScreenHas(c.error)) << Rows(1, 25);
    return;
  }
  ASSERT_FALSE(ended);
  EXPECT_EQ(Screen().cells, before.cells);
  for (int i = 0; i < 2000; ++i) {
    const int row = i / 80 + 1, col = i % 80 + 1;
    if (row == 23 && col >= 11) continue;  // the settings are written there
    const Cell want =
        i < c.cellsShown ? Cell{static_cast<std::uint8_t>('A' + i % 26), 0x1E} : Cell{0, 0};
    ASSERT_EQ(shown.at(row, col), want) << "cell " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, HelpPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return info.param.name; });

// ---- VX_HELP.TXT -----------------------------------------------------------

struct TextCase {
  std::string name;
  std::string file;
  std::string firstRow;  // the first text row's first 12 characters after Home
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

std::string BinaryText() {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 151 + 7) % 256));
  return bytes;
}

std::string ManyLines() {
  std::string text;
  for (int i = 1; i <= 100000; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

const TextCase kTexts[] = {
    // Up to its first CR, as the bytes are.
    {"Binary", BinaryText(),
     (BinaryText().substr(0, BinaryText().find('\r')) + std::string(12, ' ')).substr(0, 12)},
    {"LineFeedsAlone", "one\ntwo\nthree\n", "one         "},
    {"OneLineOfAMegabyte", std::string(1 << 20, 'M') + "\r\n", std::string(12, 'M')},
    {"AHundredThousandLines", ManyLines(), "Line 1      "},
    {"NulLoneCrAndCtrlZ",
     std::string("A\0B\rC\x1A"
                 "D\r\nE",
                 10),
     std::string("A\0B", 3) + std::string(9, ' ')},
};

class HelpText : public Robustness, public ::testing::WithParamInterface<TextCase> {};

// The viewer shows each text's bytes as they are, moves as far as its limits
// allow (PgDn on to the line limit), and Esc gives the covered area back.
TEST_P(HelpText, IsShownAndTheViewerGivesTheAreaBack) {
  const TextCase& c = GetParam();
  drive.Write("HELP.TXT", c.file);
  FillScreen();
  const ScreenImage before = Screen();
  const Key moves[] = {ExtendedKey(scan::PgDn),  ExtendedKey(scan::Down),
                       ExtendedKey(scan::Right), ExtendedKey(scan::Up),
                       ExtendedKey(scan::PgUp),  ExtendedKey(scan::CtrlLeft)};
  std::vector<Key> keys;
  for (int round = 0; round < 40; ++round)
    keys.insert(keys.end(), std::begin(moves), std::end(moves));
  keys.insert(keys.end(), 1200, ExtendedKey(scan::PgDn));  // 18 000 lines: past the limit
  keys.push_back(ExtendedKey(scan::Home));
  ScreenImage home;
  SetHotKeyHandler(HotKey::F10, [&] { home = Screen(); });
  keys.push_back(ExtendedKey(scan::F10));
  keys.push_back(kEsc);
  Keys(keys);
  SetCursor(4, 4);
  std::string name = "help.txt";
  FileViewer(name, 72, 15, 111);
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(Screen().cells, before.cells);
  std::string row;
  for (int col = 5; col < 17; ++col) row.push_back(static_cast<char>(home.at(5, col).ch));
  EXPECT_EQ(row, c.firstRow);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, HelpText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vx::test
