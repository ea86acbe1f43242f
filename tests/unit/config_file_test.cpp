#include "config/config_file.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/file_services.h"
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
  program.UserFileSpec = LoadConfig();
  EXPECT_EQ(program.UserFileSpec, "D:\\BBS\\USERS");
}

TEST_F(ConfigFileTest, SaveStripsBlanksAndNulsAtTheEndsAndReplacesTheFile) {
  drive.Write("VX.CFG", std::string(300, 'x'));
  program.UserFileSpec = SaveConfig(" c", "\\", std::string("USERS \0", 7));
  EXPECT_EQ(drive.Read("VX.CFG"), "C:\\USERS\r\n");
}

TEST_F(ConfigFileTest, LoadTakesEveryByteButTheLastTwo) {
  struct Case {
    std::string file;
    std::string spec;
  };
  const std::vector<Case> cases = {
      {"C:\\BBS\\USERS\r\n", "C:\\BBS\\USERS"},
      {"C:\\BBS\\USERS", "C:\\BBS\\USE"},        // hand-edited, no line end
      {"C:\\A\r\nD:\\B\r\n", "C:\\A\r\nD:\\B"},  // a second line is kept
      {"  c:\\x \r\n", "  c:\\x "},              // nothing trimmed or upper-cased
      {std::string("C:\\\0U\r\n", 7), std::string("C:\\\0U", 5)},
      {"\r\n", ""},
      {"X", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    drive.Write("VX.CFG", c.file);
    program.UserFileSpec = "stale";
    program.UserFileSpec = LoadConfig();
    EXPECT_EQ(program.UserFileSpec, c.spec) << c.file.size() << " bytes";
  }
}

TEST_F(ConfigFileTest, LoadOfAnUnreadableFileLeavesTheSpecEmpty) {
  std::filesystem::create_directory(drive.Host("VX.CFG"));  // a directory opens as no file
  program.UserFileSpec = "stale";
  program.UserFileSpec = LoadConfig();
  EXPECT_EQ(program.UserFileSpec, "");
  std::string spec = "x";
  EXPECT_FALSE(ReadConfigSpec(spec));
  EXPECT_NE(FileErrorNumber, 0);
}

TEST_F(ConfigFileTest, TenThousandBytesAreReadWhole) {
  const std::string big(10000, 'B');
  drive.Write("VX.CFG", big);
  program.UserFileSpec = LoadConfig();
  EXPECT_EQ(program.UserFileSpec, big.substr(0, 9998));
}

}  // namespace
}  // namespace vx::test
