#include "platform/file_services.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/drive_table.h"
#include "unprivileged.h"

namespace vx {
namespace {

// Real files in a temporary directory mapped as drive D, the current drive
// at its root. Every test also checks that the process's working directory
// is where it was.
class FileServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFileServices();
    ForgetDrives();
    workingDirectory_ = std::filesystem::current_path();
    char pattern[] = "/tmp/vx_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char* real = realpath(pattern, nullptr);
    top_ = real;
    std::free(real);
    ConfigureDrives("C=/;D=" + top_, top_);
  }
  void TearDown() override {
    EXPECT_EQ(std::filesystem::current_path(), workingDirectory_);
    for (const std::string& mount : mounts_) umount2(mount.c_str(), MNT_DETACH);
    std::filesystem::remove_all(top_);
    ConfigureDrivesFromEnvironment();
  }

  std::string Host(const std::string& relative) const { return top_ + "/" + relative; }
  void MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }
  void MakeFile(const std::string& relative, const std::string& content = "x") const {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  std::string Content(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A small tmpfs at a new directory; false where this machine forbids it.
  bool Mount(const std::string& relative, const char* options, unsigned long flags = 0) {
    MakeDirectory(relative);
    if (mount("tmpfs", Host(relative).c_str(), "tmpfs", flags, options) != 0) return false;
    mounts_.push_back(Host(relative));
    return true;
  }

  std::string top_;

 private:
  std::filesystem::path workingDirectory_;
  std::vector<std::string> mounts_;
};

// Each failure the host can produce here, as the number right after the call.
TEST_F(FileServicesTest, FailuresSetTheirNumbers) {
  MakeDirectory("SUB");
  MakeFile("DATA.TXT", "abc");
  ASSERT_EQ(mkfifo(Host("PIPE").c_str(), 0644), 0);
  const std::string name64 = std::string(60, 'N') + ".TXT";
  const std::string name65 = std::string(61, 'N') + ".TXT";
  // Opens DATA.TXT, runs one call on the handle, closes it again.
  auto onData = [](FileAccess access, std::function<void(int)> call) {
    return [access, call] {
      const int handle = FileOpen("DATA.TXT", access);
      if (handle < 0) return -1;
      call(handle);
      const int number = FileErrorNumber;
      FileClose(handle);
      return number;
    };
  };
  std::string buffer;
  struct Case {
    const char* what;
    std::function<int()> call;
    int number;
  };
  const auto after = [](std::function<void()> call) {
    return [call] {
      call();
      return FileErrorNumber;
    };
  };
  const Case cases[] = {
      {"open a missing file", after([] { FileOpen("NOFILE"); }), 53},
      {"open in a missing directory", after([] { FileOpen("NODIR\\X"); }), 76},
      {"open a directory", after([] { FileOpen("SUB"); }), 75},
      {"open a directory to read", after([] { FileOpen("SUB", FileAccess::Read); }), 75},
      {"open a FIFO", after([] { FileOpen("PIPE"); }), 75},
      {"open a FIFO to read", after([] { FileOpen("PIPE", FileAccess::Read); }), 75},
      {"open an empty name", after([] { FileOpen(""); }), 64},
      {"open 64 characters", after([&] { FileOpen(name64); }), 53},
      {"open 65 characters", after([&] { FileOpen(name65); }), 64},
      {"create 65 characters", after([&] { FileCreate(name65); }), 64},
      {"exists of an empty name", after([] { FileExists(""); }), 64},
      {"open a pattern", after([] { FileOpen("*.TXT"); }), 64},
      {"open on an unmapped drive", after([] { FileOpen("Q:\\X"); }), 77},
      {"change to an unmapped drive", after([] { DirChange("Q:\\"); }), 77},
      {"current directory of an unmapped drive", after([] { DirCurrent("Q"); }), 77},
      {"close 0", after([] { FileClose(0); }), 52},
      {"close 4", after([] { FileClose(4); }), 52},
      {"close an unknown handle", after([] { FileClose(99); }), 52},
      {"seek handle 0", after([] { FileSeek(0, 0); }), 52},
      {"read an unknown handle", after([&] { FileRead(99, buffer); }), 52},
      {"size of an unknown handle", after([] { FileSize(99); }), 52},
      {"line of an unknown handle", after([] { FileReadLine(99, 10); }), 52},
      {"write an unknown handle", after([] { FileWrite(99, "x"); }), 52},
      {"read into an empty buffer",
       onData(FileAccess::Read,
              [](int h) {
                std::string empty;
                FileRead(h, empty);
              }),
       83},
      {"read a record of length 0",
       onData(FileAccess::Read,
              [](int h) {
                std::string record;
                FileReadRecord(h, record, 1, 0);
              }),
       83},
      {"read a line into 0 bytes", onData(FileAccess::Read, [](int h) { FileReadLine(h, 0); }), 83},
      {"read past the end",
       onData(FileAccess::Read,
              [](int h) {
                std::string four(4, ' ');
                FileRead(h, four);
              }),
       62},
      {"write a handle opened to read", onData(FileAccess::Read, [](int h) { FileWrite(h, "x"); }),
       75},
      {"create over a directory", after([] { FileCreate("SUB"); }), 75},
      {"delete a missing file", after([] { FileDelete("NOFILE"); }), 53},
      {"delete a directory", after([] { FileDelete("SUB"); }), 75},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.number) << c.what;
  EXPECT_EQ(Content("DATA.TXT"), "abc");
}

// The line that tells, outside the screen, what failed: the file as the
// program named it, where that led on the host when known, and the text.
TEST_F(FileServicesTest, AFailureIsReportedWithItsFileAndWhereItLed) {
  MakeDirectory("BBS");
  MakeFile("BBS/users", std::string(100, 'u'));  // a record cut short
  MakeFile("PLAIN", "x");
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string report;  // $ for the drive's folder
  };
  const std::function<void()> readShort = [] {
    const int handle = FileOpen("D:\\BBS\\USERS", FileAccess::Read);
    std::string record;
    FileReadRecord(handle, record, 1, 128);
    // Closing after the failure takes nothing from it, as the tools do.
    const int error = FileErrorNumber;
    FileClose(handle);
    FileErrorNumber = error;
  };
  const Case cases[] = {
      {"a missing file", [] { FileOpen("D:\\BBS\\NOFILE"); },
       "D:\\BBS\\NOFILE ($/BBS/NOFILE): File not found"},
      {"a missing directory", [] { FileOpen("D:\\NODIR\\USERS"); },
       "D:\\NODIR\\USERS: Path not found"},
      {"a directory", [] { FileOpen("D:\\BBS", FileAccess::Read); },
       "D:\\BBS ($/BBS): Access denied"},
      {"a record cut short", readShort, "D:\\BBS\\USERS ($/BBS/users): Input past end"},
      {"a start directory's file", [] { FileOpen(StartFile{"VX.CFG"}); },
       "VX.CFG ($/VX.CFG): File not found"},
      {"a host path", [] { FileOpen(HostFile{"/nonexistent/VX172B.001"}); },
       "/nonexistent/VX172B.001: File not found"},
      {"a replacement of a name that is no bare name", [] { FileReplace(StartFile{"A:B"}); },
       "A:B: Bad filename"},
      // Control bytes and code page 437 in a name never act on a terminal.
      {"an odd name", [] { FileOpen("D:\\\x1b[2J\x81"); },
       "D:\\\\x1b[2J\xC3\xBC ($/\\x1b[2J\xC3\xBC): File not found"},
      {"an unmapped drive", [] { FileOpen("Q:\\USERS"); }, "Q:\\USERS: Invalid drive spec"},
  };
  for (const Case& c : cases) {
    ResetFileServices();
    c.call();
    std::string expected = c.report;
    for (std::size_t at = expected.find('$'); at != std::string::npos; at = expected.find('$'))
      expected.replace(at, 1, top_);
    EXPECT_EQ(FileErrorReport(FileErrorNumber), expected) << c.what;
  }
  // A number the program set itself, after a service that failed with
  // another, is its text alone: no file is blamed for it.
  ResetFileServices();
  FileOpen("D:\\NOFILE");
  ASSERT_EQ(FileErrorNumber, 53);
  FileErrorNumber = 14;
  EXPECT_EQ(FileErrorReport(FileErrorNumber), "Out of memory");
  ResetFileServices();
  EXPECT_EQ(FileErrorReport(62), "Input past end");
}

TEST_F(FileServicesTest, HandlesStartAtFiveAndAreReused) {
  MakeFile("A");
  const int first = FileOpen("A");
  const int second = FileOpen("A", FileAccess::Read);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  FileClose(first);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(FileOpen("A"), 5);
  FileClose(5);
  FileClose(second);
  FileClose(second);
  EXPECT_EQ(FileErrorNumber, 52);
}

// As a user the permission bits deny (root may write a read-only file).
TEST_F(FileServicesTest, CreatingOverAReadOnlyFile) {
  MakeFile("LOCKED", "keep");
  ASSERT_EQ(chmod(Host("LOCKED").c_str(), 0444), 0);
  const test::UnprivilegedRun run = test::RunUnprivileged(
      [] {
        FileCreate("LOCKED");
        EXPECT_EQ(FileErrorNumber, 87);
      },
      {top_});
  if (!run.ran) GTEST_SKIP() << run.skipped;
  EXPECT_TRUE(run.passed) << "as an unprivileged user";
  EXPECT_EQ(Content("LOCKED"), "keep");
}

TEST_F(FileServicesTest, FullAndWriteProtectedDisks) {
  if (!Mount("FULL", "size=64k") || !Mount("RO", "size=64k", MS_RDONLY) ||
      !Mount("NOROOM", "size=64k,nr_inodes=1"))
    GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
  FileCreate("FULL\\BIG");
  ASSERT_EQ(FileErrorNumber, 0);
  const int handle = FileOpen("FULL\\BIG");
  ASSERT_GE(handle, 5);
  FileWrite(handle, std::string(1 << 20, 'x'));
  EXPECT_EQ(FileErrorNumber, 61);
  FileClose(handle);

  FileCreate("RO\\NEW");
  EXPECT_EQ(FileErrorNumber, 70);
  FileCreate("NOROOM\\NEW");
  EXPECT_EQ(FileErrorNumber, 67);
}

// Each file's lines, read until 62, with the buffer size given.
TEST_F(FileServicesTest, ReadLineTakesTheBytesBeforeEachCr) {
  using Lines = std::vector<std::pair<std::string, int>>;
  struct Case {
    std::string content;
    int bufferSize;
    Lines lines;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\n", 80, {{"ab", 0}, {"cd", 0}, {"", 62}}},
      {"ab\r\ncd\x1A", 80, {{"ab", 0}, {"cd", 0}, {"", 62}}},
      {"ab\r\n\x1A", 80, {{"ab", 0}, {"", 62}}},
      {"ab\r\ncd", 80, {{"ab", 0}, {"cd", 0}, {"", 62}}},
      {"\r\n\r\nx", 80, {{"", 0}, {"", 0}, {"x", 0}, {"", 62}}},
      {"abcdefg\r\nh", 3, {{"abc", 83}, {"def", 83}, {"g", 0}, {"h", 0}, {"", 62}}},
      {"abc\r\nd", 3, {{"abc", 83}, {"", 0}, {"d", 0}, {"", 62}}},
      {"abcdef", 3, {{"abc", 83}, {"def", 0}, {"", 62}}},
      {"abc\x1A", 3, {{"abc", 0}, {"", 62}}},
      {"a\x1A\r\nb", 80, {{"a\x1A", 0}, {"b", 0}, {"", 62}}},  // only the final Ctrl-Z goes
      {"a\nb\n", 2, {{"a\n", 83}, {"b\n", 0}, {"", 62}}},      // LF does not end a line
      {"", 80, {{"", 62}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "L" + std::to_string(++n);
    MakeFile(name, c.content);
    const int handle = FileOpen(name, FileAccess::Read);
    ASSERT_GE(handle, 5);
    Lines lines;
    for (int guard = 0; guard < 20 && (lines.empty() || lines.back().second != 62); ++guard) {
      std::string line = FileReadLine(handle, c.bufferSize);
      lines.emplace_back(std::move(line), FileErrorNumber);
    }
    EXPECT_EQ(lines, c.lines) << "case " << n;
    EXPECT_TRUE(FileAtEnd(handle)) << "case " << n;
    FileClose(handle);
  }
}

TEST_F(FileServicesTest, ReadAfterReadLineContinuesAfterTheLine) {
  MakeFile("TEXT", "one\r\ntwo\r\nthree\r\n");
  const int handle = FileOpen("TEXT");
  EXPECT_EQ(FileReadLine(handle, 80), "one");
  EXPECT_FALSE(FileAtEnd(handle));
  std::string three(3, ' ');
  FileRead(handle, three);
  EXPECT_EQ(three, "two");
  EXPECT_EQ(FileReadLine(handle, 80), "");  // the rest of "two\r\n"
  FileWrite(handle, "THREE");
  FileClose(handle);
  EXPECT_EQ(Content("TEXT"), "one\r\ntwo\r\nTHREE\r\n");
}

TEST_F(FileServicesTest, SizeLeavesThePositionAndRecordsCountFromOne) {
  MakeFile("RECS", "AAAABBBBCCCCDDDD");
  const int handle = FileOpen("RECS", FileAccess::Read);
  FileSeek(handle, 4);
  EXPECT_EQ(FileSize(handle), 16);
  std::string two(2, ' ');
  FileRead(handle, two);
  EXPECT_EQ(two, "BB");

  std::string record;
  FileReadRecord(handle, record, 3, 4);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(record, "CCCC");
  FileRead(handle, record);  // on from the record
  EXPECT_EQ(record, "DDDD");
  EXPECT_TRUE(FileAtEnd(handle));
  FileReadRecord(handle, record, 5, 4);
  EXPECT_EQ(FileErrorNumber, 62);
  FileReadRecord(handle, record, 0, 4);
  EXPECT_EQ(FileErrorNumber, 82);
  FileClose(handle);
}

// Record n of a file of `count` records of `length` bytes: its number in
// digits, then letters, so that every record differs from its neighbours.
std::string NumberedRecord(int n, int length) {
  std::string record = std::to_string(n) + ":";
  while (static_cast<int>(record.size()) < length)
    record += static_cast<char>('a' + (n + static_cast<int>(record.size())) % 26);
  return record;
}

TEST_F(FileServicesTest, RecordsReadFromBlocksAreTheFilesBytesWhereverTheBlocksEnd) {
  // 100-byte records do not divide a block, so some straddle its end; the
  // last record is cut short.
  constexpr int kLength = 100, kCount = 1500;
  std::string file;
  for (int n = 1; n <= kCount; ++n) file += NumberedRecord(n, kLength);
  file += "short";
  MakeFile("RECS", file);
  const int handle = FileOpen("RECS", FileAccess::Read);
  std::string record;
  for (int n = 1; n <= kCount; ++n) {
    FileReadRecord(handle, record, n, kLength);
    ASSERT_EQ(FileErrorNumber, 0) << n;
    ASSERT_EQ(record, NumberedRecord(n, kLength)) << n;
  }
  // Backwards too, and the short one at its own number.
  for (int n = kCount; n >= 1; n -= 7) {
    FileReadRecord(handle, record, n, kLength);
    ASSERT_EQ(record, NumberedRecord(n, kLength)) << n;
  }
  FileReadRecord(handle, record, kCount + 1, kLength);
  EXPECT_EQ(FileErrorNumber, 62);
  EXPECT_EQ(record.substr(0, 5), "short");
  FileReadRecord(handle, record, kCount + 2, kLength);
  EXPECT_EQ(FileErrorNumber, 62);
  // A record as long as many blocks is read whole.
  FileReadRecord(handle, record, 1, 120000);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(record, file.substr(0, 120000));
  FileClose(handle);
}

TEST_F(FileServicesTest, AfterTheBlocksAreDroppedRecordsAreWhatTheFileHoldsNow) {
  MakeFile("RECS", "AAAABBBBCCCCDDDD");
  const int handle = FileOpen("RECS", FileAccess::Read);
  std::string record;
  FileReadRecord(handle, record, 1, 4);
  EXPECT_EQ(record, "AAAA");
  // Another program rewrites the second record and cuts the file short, as
  // a board may while the listing waits for a key.
  MakeFile("RECS", "AAAAbbbbCC");
  DropRecordBlocks();
  FileReadRecord(handle, record, 2, 4);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(record, "bbbb");
  FileReadRecord(handle, record, 3, 4);
  EXPECT_EQ(FileErrorNumber, 62);
  EXPECT_EQ(record.substr(0, 2), "CC");
  FileClose(handle);
}

TEST_F(FileServicesTest, ARecordBeyondTheBlockIsReadAfreshWhenTheFileGrew) {
  MakeFile("RECS", "AAAABBBB");
  const int handle = FileOpen("RECS", FileAccess::Read);
  std::string record;
  FileReadRecord(handle, record, 2, 4);
  EXPECT_EQ(record, "BBBB");
  std::ofstream(Host("RECS"), std::ios::binary | std::ios::app) << "CCCC";
  FileReadRecord(handle, record, 3, 4);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(record, "CCCC");
  FileClose(handle);
}

TEST_F(FileServicesTest, LinesReadsAndWritesGoOnFromTheEndOfTheRecordReadLast) {
  MakeFile("RECS", "AAAA\rBBBB\rCCCC\rDDDD");
  const int handle = FileOpen("RECS");
  EXPECT_EQ(FileReadLine(handle, 80), "AAAA");  // reads ahead
  std::string record;
  FileReadRecord(handle, record, 2, 5);
  EXPECT_EQ(record, "BBBB\r");
  EXPECT_EQ(FileReadLine(handle, 80), "CCCC");
  FileReadRecord(handle, record, 1, 5);
  EXPECT_FALSE(FileAtEnd(handle));
  FileWrite(handle, "bbbb");
  FileReadRecord(handle, record, 2, 5);  // the block does not outlive the write
  EXPECT_EQ(record, "bbbb\r");
  FileReadRecord(handle, record, 4, 5);
  EXPECT_EQ(FileErrorNumber, 62);
  EXPECT_TRUE(FileAtEnd(handle));
  FileClose(handle);
  EXPECT_EQ(Content("RECS"), "AAAA\rbbbb\rCCCC\rDDDD");
}

TEST_F(FileServicesTest, FilesOfSixGigabytes) {
  constexpr std::int64_t kFar = std::int64_t{6} << 30;
  {
    std::ofstream out(Host("HUGE"), std::ios::binary);
    out.seekp(kFar);
    out << "END";
  }
  const int handle = FileOpen("HUGE", FileAccess::Read);
  EXPECT_EQ(FileSize(handle), kFar + 3);
  std::string record;
  FileReadRecord(handle, record, kFar / 3 + 1, 3);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(record, "END");
  FileSeek(handle, kFar + 1);
  EXPECT_EQ(FileReadLine(handle, 80), "ND");
  FileClose(handle);
}

TEST_F(FileServicesTest, CreateEmptiesTheFileAnyCaseFinds) {
  MakeDirectory("sub");
  MakeFile("sub/old.txt", "old content");
  FileCreate("SUB\\OLD.TXT");
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(Content("sub/old.txt"), "");
  FileCreate("\\Sub\\New.Txt");
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("sub/New.Txt")));
  const int handle = FileOpen("sub\\new.txt");
  FileWrite(handle, "hello");
  EXPECT_EQ(FileErrorNumber, 0);
  FileClose(handle);
  EXPECT_EQ(Content("sub/New.Txt"), "hello");
  FileDelete("SUB\\NEW.TXT");
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_FALSE(std::filesystem::exists(Host("sub/New.Txt")));
}

TEST_F(FileServicesTest, ExistsMatchesFilesByDosRules) {
  for (const char* name : {"README", "USERS", "FILE.TXT", ".hidden", "only/FILE.TXT"}) {
    std::filesystem::create_directories(std::filesystem::path(Host(name)).parent_path());
    MakeFile(name);
  }
  MakeDirectory("DIRONLY.D");
  MakeDirectory("only/inner");
  struct Case {
    const char* spec;
    bool exists;
  };
  const Case cases[] = {
      {"*.*", true},      {"USERS.*", true},   {"FILE?.TXT", true},    {"*", true},
      {"*.TXT", true},    {"readme", true},    {".HIDDEN", true},      {"*.HIDDEN", true},
      {"NOPE.*", false},  {"NOPE", false},     {"DIRONLY.*", false},   {"DIRONLY.D", false},
      {"ONLY\\*", false}, {"ONLY\\*.*", true}, {"ONLY\\INNER", false}, {"D:\\ONLY\\F*.T?T", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.spec), c.exists) << c.spec;
    EXPECT_EQ(FileErrorNumber, 0) << c.spec;
  }
  EXPECT_FALSE(FileExists("NODIR\\*.*"));
  EXPECT_EQ(FileErrorNumber, 76);
}

TEST_F(FileServicesTest, EachDriveKeepsItsOwnCurrentDirectory) {
  MakeDirectory("d/x");
  MakeFile("d/x/f");
  MakeDirectory("e/sub/deeper");
  MakeFile("e/sub/file");
  ConfigureDrives("C=/;D=" + Host("d") + ";E=" + Host("e"), Host("d"));
  ASSERT_EQ(DriveCurrent(), 'D');
  struct Step {
    const char* path;
    int number;
    const char* directoryOfE;
  };
  const Step steps[] = {
      {"E:\\SUB", 0, "\\sub"},   {"E:DEEPER", 0, "\\sub\\deeper"}, {"E:..\\..\\..", 0, "\\"},
      {"E:\\SUB\\", 0, "\\sub"}, {"E:\\NOPE", 76, "\\sub"},        {"E:\\SUB\\FILE", 76, "\\sub"},
      {"", 64, "\\sub"},
  };
  for (const Step& s : steps) {
    DirChange(s.path);
    EXPECT_EQ(FileErrorNumber, s.number) << s.path;
    EXPECT_EQ(DirCurrent("E"), s.directoryOfE) << s.path;
    EXPECT_EQ(DirCurrent(""), "\\") << s.path;
    EXPECT_EQ(DriveCurrent(), 'D') << s.path;
  }
  EXPECT_TRUE(FileExists("E:FILE"));  // relative to E's current directory
  DirChange("X");
  EXPECT_EQ(DirCurrent("d:"), "\\x");
  EXPECT_TRUE(FileExists("F"));
  EXPECT_TRUE(FileExists("\\X\\F"));
}

// What DirCurrent reports goes back through DirChange, even for a directory
// deeper than 64 characters and a name that CP437 cannot hold.
TEST_F(FileServicesTest, CurrentDirectoryGoesBackThroughDirChange) {
  const std::string deep = "日本/" + std::string(70, 'z');
  MakeDirectory(deep);
  MakeFile(deep + "/f");
  ConfigureDrives("C=/;D=" + top_, Host(deep));
  const std::string current = DirCurrent("");
  EXPECT_EQ(current, "\\__\\" + std::string(70, 'z'));
  DirChange("\\");
  EXPECT_FALSE(FileExists("F"));
  DirChange(current);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(DirCurrent(""), current);
  EXPECT_TRUE(FileExists("F"));
}

// A file whose name is what DirCurrent reports for a directory (the "_"
// of a name CP437 cannot hold) does not hide that directory: a path's
// directories are looked for among directories only.
TEST_F(FileServicesTest, AFileNamedAsADirectorysDosFormDoesNotHideIt) {
  MakeDirectory("\xCF\x82");  // final sigma, which CP437 lacks
  MakeFile("\xCF\x82/f");
  MakeFile("_");
  ConfigureDrives("C=/;D=" + top_, top_);
  DirChange("\xE4");  // capital sigma, the same regardless of case
  ASSERT_EQ(FileErrorNumber, 0);
  const std::string current = DirCurrent("");
  EXPECT_EQ(current, "\\_");
  DirChange("\\");
  DirChange(current);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(DirCurrent(""), current);
  EXPECT_TRUE(FileExists("F"));
  EXPECT_TRUE(FileExists("\\_"));  // the file is still found as a file
}

TEST_F(FileServicesTest, DriveValid) {
  ConfigureDrives("C=/;D=" + top_ + ";M=" + Host("missing"), top_);
  struct Case {
    const char* letter;
    bool valid;
  };
  const Case cases[] = {{"D", true},  {"d", true}, {"D:", true}, {"C", true},
                        {"Q", false}, {"", false}, {"M", false}};
  for (const Case& c : cases) EXPECT_EQ(DriveValid(c.letter), c.valid) << c.letter;
  EXPECT_EQ(DriveCurrent(), 'D');
  EXPECT_EQ(DirCurrent("M"), "");
  EXPECT_EQ(FileErrorNumber, 68);
}

TEST_F(FileServicesTest, ResetClosesEveryHandleAndPutsTheDrivesBackAtTheirStart) {
  MakeFile("A.TXT");
  MakeFile("B.TXT");
  const int first = FileOpen("D:\\A.TXT");
  const int second = FileOpen("D:\\B.TXT", FileAccess::Read);
  ASSERT_EQ(first, 5);
  ASSERT_EQ(second, 6);
  MakeDirectory("SUB");
  DirChange("D:\\SUB");
  ASSERT_EQ(DirCurrent("D"), "\\SUB");
  FileClose(99);
  ASSERT_EQ(FileErrorNumber, 52);

  ResetFileServices();
  EXPECT_EQ(FileErrorNumber, 0);
  FileClose(first);
  EXPECT_EQ(FileErrorNumber, 52);  // no longer open
  FileClose(second);
  EXPECT_EQ(FileErrorNumber, 52);
  EXPECT_EQ(DriveRoot('D'), top_);   // the map stays as configured
  EXPECT_EQ(DirCurrent("D"), "\\");  // at its start directory again

  EXPECT_EQ(FileOpen("D:\\B.TXT"), 5);  // the lowest handle is free again
  FileClose(5);
}

// The program's own files are in the start directory, held open: wherever
// the drives' current directories go, and whatever the directory's name
// looks like in DOS form, they are found, written and deleted there.
TEST_F(FileServicesTest, StartFilesStayInTheStartDirectory) {
  MakeDirectory(
      "bbs\xE2\x80\x93"
      "data");  // an en dash: "bbs_data" in DOS form
  MakeDirectory("bbs_data");
  ConfigureDrives("D=" + top_, Host("bbs\xE2\x80\x93"
                                    "data"));
  DirChange("D:\\BBS_DATA");
  ASSERT_EQ(FileErrorNumber, 0);

  const int handle = FileReplace(StartFile{"VX.CFG"});
  ASSERT_GE(handle, 5);
  FileWrite(handle, "D:\\USERS\r\n");
  FileClose(handle);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(Content("bbs\xE2\x80\x93"
                    "data/VX.CFG"),
            "D:\\USERS\r\n");
  EXPECT_FALSE(std::filesystem::exists(Host("bbs_data/VX.CFG")));

  EXPECT_TRUE(FileExists(StartFile{"vx.cfg"}));
  EXPECT_FALSE(FileExists("VX.CFG"));  // the current directory is bbs_data
  const int reading = FileOpen(StartFile{"VX.CFG"}, FileAccess::Read);
  std::string line(10, ' ');
  FileRead(reading, line);
  EXPECT_EQ(line, "D:\\USERS\r\n");
  FileClose(reading);
  FileDelete(StartFile{"VX.CFG"});
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_FALSE(FileExists(StartFile{"VX.CFG"}));
  FileDelete(StartFile{"VX.CFG"});
  EXPECT_EQ(FileErrorNumber, 53);
}

TEST_F(FileServicesTest, StartFilesAreOneBareName) {
  for (const char* name :
       {"", "SUB\\VX.CFG", "SUB/VX.CFG", "D:VX.CFG", "*.CFG", "VX.CF?", "..", "."}) {
    EXPECT_EQ(FileOpen(StartFile{name}), -1) << name;
    EXPECT_EQ(FileErrorNumber, 64) << name;
    EXPECT_EQ(FileReplace(StartFile{name}), -1) << name;
    EXPECT_EQ(FileErrorNumber, 64) << name;
  }
}

// A name to write matches an existing name exactly or regardless of case,
// never by the DOS form of a host name; reading still finds a file by it.
TEST_F(FileServicesTest, WritingNeverTakesALookAlikeName) {
  for (const char* lookAlike : {"vx:del.txt",
                                "vx\xE2\x9C\x93"
                                "del.txt",
                                "VX?DEL.TXT"}) {
    SCOPED_TRACE(lookAlike);
    for (const auto& entry : std::filesystem::directory_iterator(top_))
      std::filesystem::remove(entry.path());
    MakeFile(lookAlike, "someone else's file");
    EXPECT_EQ(FileOpen("VX_DEL.TXT", FileAccess::Read), 5);  // reading may take it
    FileClose(5);

    FileCreate("VX_DEL.TXT");
    EXPECT_EQ(FileErrorNumber, 0);
    EXPECT_EQ(Content("VX_DEL.TXT"), "");
    std::filesystem::remove(Host("VX_DEL.TXT"));
    FileDelete("VX_DEL.TXT");
    EXPECT_EQ(FileErrorNumber, 53);
    const int handle = FileReplace(StartFile{"VX_DEL.TXT"});
    FileWrite(handle, "export");
    FileClose(handle);
    EXPECT_EQ(Content("VX_DEL.TXT"), "export");
    EXPECT_EQ(Content(lookAlike), "someone else's file");
  }
  // A name in another case is the same name: it is replaced under its own.
  MakeFile("Vx_Del.Txt", "older");
  std::filesystem::remove(Host("VX_DEL.TXT"));
  FileCreate("VX_DEL.TXT");
  EXPECT_EQ(Content("Vx_Del.Txt"), "");
  EXPECT_FALSE(std::filesystem::exists(Host("VX_DEL.TXT")));
}

TEST_F(FileServicesTest, AReplacementTakesTheNameOnlyWhenClosed) {
  MakeFile("VX_DEL.TXT", "the previous export");
  int handle = FileReplace(StartFile{"VX_DEL.TXT"});
  ASSERT_GE(handle, 5);
  FileWrite(handle, "half of a new one");
  EXPECT_EQ(FileSize(handle), 17);
  EXPECT_EQ(Content("VX_DEL.TXT"), "the previous export");
  FileAbandon(handle);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(Content("VX_DEL.TXT"), "the previous export");
  FileClose(handle);
  EXPECT_EQ(FileErrorNumber, 52);  // given up: the handle is free

  handle = FileReplace(StartFile{"VX_DEL.TXT"});
  FileWrite(handle, "a new one");
  FileClose(handle);
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(Content("VX_DEL.TXT"), "a new one");

  // Given up too when the services are reset (the program ended on the way).
  handle = FileReplace(StartFile{"VX_DEL.TXT"});
  FileWrite(handle, "never seen");
  ResetFileServices();
  EXPECT_EQ(Content("VX_DEL.TXT"), "a new one");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(top_), {}), 1);
}

// A file open through the services is in use: no write replaces it, by its
// own name or another.
TEST_F(FileServicesTest, AFileHeldOpenIsNotReplaced) {
  MakeFile("USERS", "records");
  std::filesystem::create_hard_link(Host("USERS"), Host("VX_DEL.TXT"));
  const int users = FileOpen("USERS", FileAccess::Read);
  EXPECT_EQ(FileReplace(StartFile{"VX_DEL.TXT"}), -1);
  EXPECT_EQ(FileErrorNumber, 86);
  FileCreate("USERS");
  EXPECT_EQ(FileErrorNumber, 86);
  EXPECT_EQ(Content("USERS"), "records");
  FileClose(users);
  FileCreate("VX_DEL.TXT");  // no longer in use: the link's name is replaced
  EXPECT_EQ(FileErrorNumber, 0);
  EXPECT_EQ(Content("USERS"), "records");
  EXPECT_EQ(Content("VX_DEL.TXT"), "");
}

// A start directory that was removed takes no file, and none lands in
// another directory instead.
TEST_F(FileServicesTest, ARemovedStartDirectoryTakesNoFile) {
  MakeDirectory("start");
  ConfigureDrives("D=" + top_, Host("start"));
  std::filesystem::remove(Host("start"));
  EXPECT_EQ(FileReplace(StartFile{"VX_DEL.TXT"}), -1);
  EXPECT_EQ(FileErrorNumber, 76);
  EXPECT_FALSE(FileExists(StartFile{"VX.CFG"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(top_), {}), 0);
}

}  // namespace
}  // namespace vx
