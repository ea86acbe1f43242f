#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/drive_table.h"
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

// What may be at the name VX.CFG when the dialog saves: links to other
// files, the user file under that name. The new VX.CFG never writes through
// a link, and the user file is never replaced.
TEST_F(ConfigFileTest, SavingNeverWritesThroughALinkOrOverTheUserFile) {
  struct Case {
    const char* what;
    bool symbolic;
    std::string target;  // below the drive
    bool saved;          // VX.CFG then holds the new line
  };
  const std::vector<Case> cases = {
      {"a dangling link", true, "elsewhere/made", false},
      {"a link to a file elsewhere", true, "elsewhere/outside", false},
      {"a link to the user file", true, "USERS", false},
      {"a hard link to a file elsewhere", false, "elsewhere/outside", true},
      {"a hard link to the user file", false, "USERS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(drive.Host("VX.CFG"));
    std::filesystem::remove(drive.Host("elsewhere/made"));
    drive.Write("USERS", "the user file");
    drive.Write("elsewhere/outside", "someone else's file");
    if (c.symbolic)
      std::filesystem::create_symlink(drive.Host(c.target), drive.Host("VX.CFG"));
    else
      std::filesystem::create_hard_link(drive.Host(c.target), drive.Host("VX.CFG"));
    EXPECT_EQ(SaveConfig("D", "\\", "USERS"), "D:\\USERS");
    EXPECT_EQ(drive.Read("USERS"), "the user file");
    EXPECT_EQ(drive.Read("elsewhere/outside"), "someone else's file");
    EXPECT_FALSE(drive.Exists("elsewhere/made"));
    EXPECT_EQ(std::filesystem::is_symlink(drive.Host("VX.CFG")), c.symbolic);
    if (c.saved) {
      EXPECT_EQ(drive.Read("VX.CFG"), "D:\\USERS\r\n");
    }
  }
}

// VX.CFG is the start directory's, wherever the drive's current directory
// went meanwhile.
TEST_F(ConfigFileTest, TheFileIsTheStartDirectorysWhereverTheDriveWent) {
  drive.Write("START/x", "");
  drive.Write("OTHER/x", "");
  ConfigureDrives("D=" + drive.Root(), drive.Host("START"));
  DirChange("D:\\OTHER");
  ASSERT_EQ(FileErrorNumber, 0);
  SaveConfig("D", "\\", "USERS");
  EXPECT_EQ(drive.Read("START/VX.CFG"), "D:\\USERS\r\n");
  EXPECT_FALSE(drive.Exists("OTHER/VX.CFG"));
  EXPECT_EQ(LoadConfig(program.Scheme), "D:\\USERS");
}

// A program started in a directory that was removed has nowhere to keep
// VX.CFG: it is not written into the root of the current drive instead.
TEST_F(ConfigFileTest, AStartDirectoryThatIsGoneGetsNoFileAnywhere) {
  drive.Write("croot/x", "");
  std::filesystem::create_directory(drive.Host("gone"));
  const std::filesystem::path before = std::filesystem::current_path();
  const char* oldDrives = std::getenv("VX_DRIVES");
  const std::string savedDrives = oldDrives ? oldDrives : "";
  setenv("VX_DRIVES", ("C=" + drive.Host("croot")).c_str(), 1);
  ASSERT_EQ(chdir(drive.Host("gone").c_str()), 0);
  std::filesystem::remove(drive.Host("gone"));
  ForgetDrives();
  ConfigureDrivesFromEnvironment();
  SaveConfig("C", "\\", "USERS");
  const bool found = FileExists(kConfigFileName);
  std::filesystem::current_path(before);
  if (oldDrives)
    setenv("VX_DRIVES", savedDrives.c_str(), 1);
  else
    unsetenv("VX_DRIVES");
  EXPECT_FALSE(drive.Exists("croot/VX.CFG"));
  EXPECT_FALSE(found);
}

}  // namespace
}  // namespace vx::test
