#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "temp_drive.h"
#include "userfile/user_file_location.h"

namespace vx::test {
namespace {

class ConfigFileTest : public ProgramTest {
 protected:
  TempDrive drive;
};

TEST_F(ConfigFileTest, SavedTextComesBackWithoutItsLineEnd) {
  program.UserFileSpec = SaveConfig("d", "\\BBS", "\\USERS");
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\BBS\\USERS\r\n");  // drive stored upper case
  EXPECT_EQ(program.UserFileSpec, "D:\\BBS\\USERS");
  program.UserFileSpec = "something else";
  program.UserFileSpec = LoadConfig(program.Scheme);
  EXPECT_EQ(program.UserFileSpec, "D:\\BBS\\USERS");
}

TEST_F(ConfigFileTest, SaveStripsBlanksAndNulsAtTheEndsAndReplacesTheFile) {
  drive.Write("VX.CFG", std::string(300, 'x'));
  program.UserFileSpec = SaveConfig(" c", "\\", std::string("USERS \0", 7));
  EXPECT_EQ(drive.Read("VX.CFG"), "C:\\USERS\r\n");
}

TEST_F(ConfigFileTest, LoadTakesTheFirstLineLessItsLastTwoBytes) {
  struct Case {
    std::string file;
    std::string spec;
  };
  const std::vector<Case> cases = {
      {"C:\\BBS\\USERS\r\n", "C:\\BBS\\USERS"},
      {"C:\\BBS\\USERS", "C:\\BBS\\USE"},  // hand-edited, no line end
      {"C:\\A\r\nD:\\B\r\n", "C:\\A"},     // a second line is not read
      {"C:\\A\nD:\\B\r\n", "C:\\"},        // LF alone ends the line
      {"C:\\A\rB\r\n", "C:\\A\rB"},        // a CR alone does not
      {"  c:\\x \r\n", "  c:\\x "},        // nothing trimmed or upper-cased
      {std::string("C:\\\0U\r\n", 7), std::string("C:\\\0U", 5)},
      {"\r\n", ""},
      {"\r\nC:\\USERS\r\n", ""},  // an empty first line
      {"X", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    drive.Write("VX.CFG", c.file);
    program.UserFileSpec = "stale";
    program.UserFileSpec = LoadConfig(program.Scheme);
    EXPECT_EQ(program.UserFileSpec, c.spec) << c.file.size() << " bytes";
  }
}

// A VX.CFG that is there but cannot be read is never taken as empty: the
// program stops with its error text, as for a user file it cannot read.
TEST_F(ConfigFileTest, LoadOfAnUnreadableFileStopsWithItsErrorText) {
  ASSERT_EQ(mkfifo(drive.Host("VX.CFG").c_str(), 0644), 0);  // no file to read
  ASSERT_TRUE(FileExists("VX.CFG"));
  terminal.Type(CharKey('x'));  // the key FatalExit waits for
  program.UserFileSpec = "stale";
  int code = -1;
  try {
    program.UserFileSpec = LoadConfig(program.Scheme);
  } catch (const ProgramEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 2);
  EXPECT_EQ(program.UserFileSpec, "stale");
  EXPECT_NE(Rows(1, 25).find("Access denied"), std::string::npos) << Rows(1, 25);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  std::string spec = "x";
  EXPECT_FALSE(ReadConfigSpec(spec));
  EXPECT_EQ(spec, "");
  EXPECT_EQ(FileErrorNumber, kAccessDenied);
}

// Only the first line, and at most 1 KiB of it, is read: a long line is
// cut there, and however large the file is, no more is read.
TEST_F(ConfigFileTest, AtMostOneKibibyteIsRead) {
  drive.Write("VX.CFG", std::string(10000, 'B'));
  program.UserFileSpec = LoadConfig(program.Scheme);
  EXPECT_EQ(program.UserFileSpec, std::string(1022, 'B'));
  drive.Write("VX.CFG", std::string(1023, 'B') + "\r\n");
  EXPECT_EQ(LoadConfig(program.Scheme), std::string(1022, 'B'));
  drive.Write("VX.CFG", std::string(1020, 'B') + "\r\n");
  EXPECT_EQ(LoadConfig(program.Scheme), std::string(1020, 'B'));
}

// VX.CFG is opened for reading only: the host sees it closed without a
// write access ever held, so a VX.CFG this user may read but not write is
// read all the same (as root no permission bit denies, so the open is
// watched directly).
TEST_F(ConfigFileTest, IsOpenedForReadingOnly) {
  drive.Write("VX.CFG", "D:\\USERS\r\n");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, drive.Host("VX.CFG").c_str(),
                              IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE),
            0);
  EXPECT_EQ(LoadConfig(program.Scheme), "D:\\USERS");
  std::string spec;
  EXPECT_TRUE(ReadConfigSpec(spec));
  alignas(inotify_event) char events[4096];
  const ssize_t got = read(watch, events, sizeof events);
  close(watch);
  ASSERT_GT(got, 0);
  int opened = 0, closedReadOnly = 0, closedWritable = 0;
  for (ssize_t at = 0; at < got;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    if (event->mask & IN_OPEN) ++opened;
    if (event->mask & IN_CLOSE_NOWRITE) ++closedReadOnly;
    if (event->mask & IN_CLOSE_WRITE) ++closedWritable;
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(closedReadOnly, 2);
  EXPECT_EQ(closedWritable, 0) << "VX.CFG was opened for writing";

  // And a file that may only be read is read: mode 0444 stops an owner
  // who is not root.
  chmod(drive.Host("VX.CFG").c_str(), 0444);
  EXPECT_EQ(LoadConfig(program.Scheme), "D:\\USERS");
}

}  // namespace
}  // namespace vx::test
