#include "userfile/user_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixture.h"
#include "platform/file_services.h"
#include "platform/key.h"
#include "platform/program_end.h"
#include "temp_drive.h"
#include "ui/hot_key_trap.h"

namespace vx::test {
namespace {

// The size is divided by 128 and an exact half goes to the even neighbour: 448 / 128 = 3.5 gives
// 4, while 320 / 128 = 2.5 gives 2. A trailing fragment of more than 64 bytes thus counts as a
// record.
TEST(RecordCount, RoundsHalfToEven) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{0, 0},
                                                                    {63, 0},
                                                                    {64, 0},
                                                                    {65, 1},
                                                                    {128, 1},
                                                                    {128 * 3 + 63, 3},
                                                                    {128 * 3 + 64, 4},
                                                                    {128 * 3 + 65, 4},
                                                                    {128 * 2 + 64, 2},
                                                                    {128 * 32767, 32767},
                                                                    {128LL * 1000000, 1000000},
                                                                    {128LL * 40000 + 100, 40001}};
  for (const auto& [size, count] : cases) EXPECT_EQ(RecordCount(size), count) << size;
}

class UserFileReaderTest : public ProgramTest {
 protected:
  // A user file of `count` records, record n's first byte being 'A' + n % 26.
  void WriteUsers(int count, int extra = 0) {
    std::string bytes;
    // Numbering starts at 1, as in ReadUserRecord, so the first record begins with 'B'. The number
    // in the last byte shows that a read covered the full 128 bytes.
    for (int n = 1; n <= count; ++n) {
      std::string record(128, ' ');
      record[0] = static_cast<char>('A' + n % 26);
      record[127] = static_cast<char>(n % 256);
      bytes += record;
    }
    bytes += std::string(static_cast<std::size_t>(extra), 'z');
    drive.Write("USERS", bytes);
  }
  // Runs `body` and returns the exit code of the program end it reached.
  template <typename F>
  int EndOf(F body) {
    try {
      body();
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    // Reached just when body returns normally; -1 differs from the exit code 2 that the tests
    // expect.
    return -1;
  }
  // Searches row by row, so a text wrapped over two rows is not found.
  bool ScreenHas(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (ScreenText(r).find(text) != std::string::npos) return true;
    return false;
  }

  TempDrive drive;
  ColourScheme scheme = MakeScheme();
  static ColourScheme MakeScheme() { return ColourScheme{7, 49, 48, 31}; }
};

TEST_F(UserFileReaderTest, ReadsEveryRecordByNumberAndNeverWritesTheFile) {
  WriteUsers(5, 63);  // a partial record of 63 bytes does not count
  struct stat before {};
  ASSERT_EQ(stat(drive.Host("USERS").c_str(), &before), 0);
  const std::string bytes = drive.Read("USERS");
  // Done before the open, so that asking for write access would be refused, unless the tests run
  // as root.
  chmod(drive.Host("USERS").c_str(), 0444);  // a read-only user file is fine

  // The lower-case name must find the file stored as USERS.
  const int handle = OpenUserFile("D:\\users", scheme);
  const std::int64_t count = UserFileRecordCount(handle, scheme);
  ASSERT_EQ(count, 5);
  UserRecord record;
  // Going backwards makes each read position itself by record number; a reader that just carried
  // on from the last position would fail.
  for (std::int64_t n = count; n >= 1; --n) {
    ReadUserRecord(handle, n, record, scheme);
    EXPECT_EQ(record.bytes[0], 'A' + n % 26);
    EXPECT_EQ(record.bytes[127], n);
  }
  FileClose(handle);

  struct stat after {};
  ASSERT_EQ(stat(drive.Host("USERS").c_str(), &after), 0);
  EXPECT_EQ(drive.Read("USERS"), bytes);
  // Equal contents would not reveal a rewrite with the same bytes, so the modification time is
  // compared down to the nanosecond.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(UserFileReaderTest, AShortLastRecordStopsWithInputPastEnd) {
  // Both sizes round up to a fourth record that is not whole: 384 + 65 = 449 gives 3.51, and 384 +
  // 64 = 448 gives 3.5, which goes to the even 4. The count promises four, and the fourth read
  // fails.
  for (const auto& [extra, records] : std::vector<std::pair<int, int>>{{65, 4}, {64, 4}}) {
    SetUp();
    WriteUsers(3, extra);
    terminal.Type(CharKey(13));  // the key that FatalExit waits for
    UserRecord record;
    int read = 0;
    // Declared outside the lambda because the exception unwinds it, and the handle is still needed
    // for closing.
    int handle = 0;
    const int code = EndOf([&] {
      handle = OpenUserFile("D:\\USERS", scheme);
      const std::int64_t count = UserFileRecordCount(handle, scheme);
      EXPECT_EQ(count, records);
      for (std::int64_t n = 1; n <= count; ++n) {
        ReadUserRecord(handle, n, record, scheme);
        // Skipped when the read throws, so read ends at 3, the number of whole records.
        ++read;
      }
    });
    // The way to FatalExit leaves the user file open; later tests count on
    // the lowest handles being free.
    FileClose(handle);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(read, 3) << extra;
    EXPECT_TRUE(ScreenHas("Input past end"));
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(UserFileReaderTest, FailuresToOpenShowTheirErrorTextAtTheCursorRow) {
  struct Case {
    std::string spec;
    std::string text;
  };
  // Gives the "Access denied" case a name that exists but is a directory.
  std::filesystem::create_directory(drive.Host("adir"));
  for (const Case& c : std::vector<Case>{{"D:\\NOFILE", "File not found"},
                                         {"D:\\NODIR\\USERS", "Path not found"},
                                         {"D:\\ADIR", "Access denied"},
                                         {"Q:\\USERS", "Invalid drive spec"},
                                         {"", "Bad filename"}}) {
    SetUp();
    terminal.Type(CharKey('x'));
    SetCursor(4, 1);
    const int code = EndOf([&] { OpenUserFile(c.spec, scheme); });
    EXPECT_EQ(code, 2) << c.spec;
    // The error box of width 20 opens at the cursor row: row 4, columns 28-51.
    EXPECT_EQ(ScreenText(5, 30, static_cast<int>(c.text.size())), c.text) << c.spec;
    // The corners are 24 columns apart in all: 20 for the text plus a blank and a frame column on
    // either side.
    EXPECT_EQ(ScreenText(4, 28, 1), "\xC9");
    EXPECT_EQ(ScreenText(4, 51, 1), "\xBB");
  }
}

// The program's end carries what failed, for the line that main writes on
// standard error: the user file as named, where it led, and the text. A
// hot key served on the way, whose own file is missing, takes nothing
// from it.
TEST_F(UserFileReaderTest, TheEndSaysWhichFileFailedAndWhy) {
  bool served = false;
  SetHotKeyHandler(HotKey::F10, [&] {
    FileOpen("D:\\NOHELP.TXT");
    served = FileErrorNumber == kFileNotFound;
  });
  terminal.Type(ExtendedKey(scan::F10));
  terminal.Type(CharKey('x'));
  std::string failure;
  try {
    OpenUserFile("D:\\USERS", scheme);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, kFatalExitCode);
    failure = end.failure;
  }
  EXPECT_TRUE(served);
  EXPECT_EQ(failure, "D:\\USERS (" + drive.Host("USERS") + "): File not found");
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// A box has two rows more than its text and may reach down to row 24, leaving row 25 alone. One
// line needs three rows, so its top is at most 22; two lines need four, so at most 21. Higher
// cursor rows are used as they are.
TEST_F(UserFileReaderTest, TheErrorBoxOpensAtTheCursorRowOrAsLowAsItFitsWhole) {
  struct Case {
    int error, row;
    int top;                         // the box's top frame row
    std::vector<std::string> lines;  // from column 30
  };
  // The text of error 100 wraps because "Insufficient number of" would take 22 columns where 20
  // are available.
  const std::vector<std::string> notFound = {"File not found"},
                                 twoLines = {"Insufficient number", "of elements"};
  const std::vector<Case> cases = {
      {53, 1, 1, notFound},    {53, 4, 4, notFound},    {53, 22, 22, notFound},
      {53, 23, 22, notFound},  {53, 24, 22, notFound},  {53, 25, 22, notFound},
      {100, 21, 21, twoLines}, {100, 22, 21, twoLines}, {100, 25, 21, twoLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("error " + std::to_string(c.error) + " from row " + std::to_string(c.row));
    SetUp();
    // Gives the screen known contents, so that a stray write above the box shows up in the
    // comparison below.
    FillScreen();
    const ScreenImage before = Screen();
    terminal.Type(CharKey('x'), 100);  // for FatalExit, once the box is up
    // Column 7 must have no effect: the box is still expected from column 28.
    SetCursor(c.row, 7);
    // FileErrorStop takes no error argument; it picks its text from this global.
    FileErrorNumber = c.error;
    EXPECT_EQ(EndOf([&] { FileErrorStop(scheme); }), kFatalExitCode);

    // The screen the program leaves: the whole box, its text readable.
    const int n = static_cast<int>(c.lines.size());
    EXPECT_EQ(ScreenText(c.top, 28, 24), "\xC9" + std::string(22, '\xCD') + "\xBB");
    for (int k = 0; k < n; ++k) {
      // Rebuilds the row between the frame bars: one blank, the text, then blanks up to 22
      // columns. "File not found" has 14 characters and so gets 7 blanks after it.
      std::string inner = " " + c.lines[static_cast<std::size_t>(k)];
      inner.resize(22, ' ');
      EXPECT_EQ(ScreenText(c.top + 1 + k, 28, 24), "\xBA" + inner + "\xBA") << k;
    }
    EXPECT_EQ(ScreenText(c.top + n + 1, 28, 24), "\xC8" + std::string(22, '\xCD') + "\xBC");
    if (c.top > 1) {  // nothing above the box was touched
      for (int col = 1; col <= kScreenColumns; ++col)
        EXPECT_EQ(Screen().at(c.top - 1, col), before.at(c.top - 1, col)) << col;
    }
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(UserFileReaderTest, FileErrorStopTakesSignalThirtyTicksThenFatalExit) {
  terminal.Type(CharKey(27));  // typed ahead: FatalExit's wait takes it at once
  FileErrorNumber = 62;
  const int code = EndOf([&] { FileErrorStop(scheme); });
  EXPECT_EQ(code, 2);
  // Signal 6 takes 1 + 4 ticks, then 30 ticks pass before FatalExit waits.
  EXPECT_EQ(clock.Ticks(), 35);
  // Pairs of pitch and length: the four one-tick tones are the 4 in the tick sum above.
  EXPECT_EQ(speaker.Tones(),
            (std::vector<std::pair<int, Tick>>{{659, 1}, {523, 1}, {659, 1}, {523, 1}}));
}

}  // namespace
}  // namespace vx::test
