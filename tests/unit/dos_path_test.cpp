#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host_tree.h"
#include "platform/drive_table.h"

namespace vx {
namespace {

class DosPathTest : public test::HostTreeTest {};

// A tree with names in several cases, and the host name each DOS path finds.
TEST_F(DosPathTest, NamesResolveCaselesslyExactNameFirst) {
  MakeDirectory("d/Data");
  MakeDirectory("d/日本");
  for (const char* name : {"d/users", "d/Data/USERS", "d/Data/Users", "d/Data/users", "d/été"})
    MakeFile(name);
  ConfigureDrives(At("C=/;D=$/d"), At("$/d"));
  struct Case {
    std::string dos;
    std::string host;  // relative to $/d
    bool found;
  };
  const Case cases[] = {
      {"D:\\DATA\\USERS", "Data/USERS", true},
      {"D:\\data\\users", "Data/users", true},  // exact, though USERS sorts first
      {"D:\\DATA\\UsErS", "Data/USERS", true},  // caseless: the first in byte order
      {"D:\\USERS", "users", true},
      {"\\USERS", "users", true},
      {"USERS", "users", true},
      {"D:DATA\\USERS", "Data/USERS", true},
      {"D:/Data/Users", "Data/Users", true},
      {"D:\\DATA\\..\\..\\..\\USERS", "users", true},  // ".." stops at the root
      {"D:\\.\\DATA\\.\\USERS", "Data/USERS", true},
      {"D:\\\x82t\x82", "été", true},  // CP437 é
      {"D:\\\x90T\x90", "été", true},  // CP437 É
      {"D:\\__", "日本", true},        // the DOS form of a name CP437 cannot hold
      {"D:\\DATA\\NEW.TXT", "Data/NEW.TXT", false},
  };
  for (const Case& c : cases) {
    const HostPath path = ResolveDosFile(c.dos);
    EXPECT_EQ(path.error, 0) << c.dos;
    EXPECT_EQ(path.drive, 'D') << c.dos;
    EXPECT_EQ(path.found, c.found) << c.dos;
    EXPECT_EQ(path.HostName(), At("$/d/" + c.host)) << c.dos;
  }
}

TEST_F(DosPathTest, ResolutionErrors) {
  MakeDirectory("d/data");
  MakeFile("d/users");
  ConfigureDrives(At("C=/;D=$/d;M=$/missing"), At("$/d"));
  struct Case {
    std::string dos;
    int error;
  };
  const Case cases[] = {
      {"D:\\NODIR\\USERS", 76},
      {"D:\\USERS\\X", 76},  // a file on the way
      {"Q:\\X", 77},
      {"M:\\X", 68},
      {"D:\\DATA\\\\USERS", 64},
      {"D:\\", 64},
      {"D:", 64},
      {"D:\\DATA\\", 64},
      {std::string("D:\\A\0B", 6), 64},
      {"1:\\X", 64},
      {"D:\\A:B", 64},
      {"D:\\*.*", 64},  // no wildcards where a file is named
      {"D:\\DATA\\..", 64},
      {"D:\\" + std::string(NAME_MAX + 1, 'X'), 64},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosFile(c.dos).error, c.error) << c.dos;

  const HostPath pattern = ResolveDosFile("D:\\DATA\\*.TXT", true);
  EXPECT_EQ(pattern.error, 0);
  EXPECT_FALSE(pattern.found);
  EXPECT_EQ(pattern.directory, At("$/d/data"));
  EXPECT_EQ(pattern.name, "*.TXT");
  EXPECT_EQ(ResolveDosFile("D:\\*\\X", true).error, 64);

  const HostPath directory = ResolveDosDirectory("D:\\DATA\\");
  EXPECT_EQ(directory.error, 0);
  EXPECT_EQ(directory.components, std::vector<std::string>{"data"});
  EXPECT_EQ(ResolveDosDirectory("D:\\USERS").error, 76);
  EXPECT_EQ(ResolveDosDirectory("D:\\NONE").error, 76);
}

}  // namespace
}  // namespace vx
