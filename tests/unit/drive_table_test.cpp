#include "platform/drive_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_tree.h"

namespace vx {
namespace {

class DriveTableTest : public test::HostTreeTest {
 protected:
  // The map as text: "C=/;D=$/a", letters in order.
  std::string MapText() const {
    std::string text;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string root = DriveRoot(letter);
      if (root.empty()) continue;
      if (!text.empty()) text += ';';
      text += std::string(1, letter) + "=" + root;
    }
    return text;
  }
};

TEST_F(DriveTableTest, SettingsAreReadEntryByEntry) {
  MakeDirectory("a");
  MakeDirectory("b");
  struct Case {
    std::string setting;
    std::string map;
    std::vector<std::string> ignored;
    bool usedDefault;
  };
  const Case cases[] = {
      {"", "C=/", {}, false},
      {" ; ;", "C=/", {}, false},
      {"d=$/a", "D=$/a", {}, false},
      {" C=/ ; D = $/a ;", "C=/;D=$/a", {}, false},
      {"D=$/b/../a/./", "D=$/a", {}, false},
      {"D=$/a;d=/;E=$/b", "D=$/a;E=$/b", {"d=/"}, false},
      {"CD=/;5=/;D=relative;D;=/;E=", "C=/", {"CD=/", "5=/", "D=relative", "D", "=/", "E="}, true},
  };
  for (const Case& c : cases) {
    // The start directory lies inside every map of the table.
    const DriveSetup setup = ConfigureDrives(At(c.setting), At("$/a"));
    EXPECT_EQ(MapText(), At(c.map)) << c.setting;
    EXPECT_EQ(setup.ignoredEntries, c.ignored) << c.setting;
    EXPECT_EQ(setup.usedDefault, c.usedDefault) << c.setting;
    EXPECT_EQ(setup.startDrive, 0) << c.setting;
  }
}

// The first entry that cannot be used is named with the reason, so that a
// program can refuse the setting; a usable setting has no fault. A drive
// whose directory is not there is named with the host's reason.
TEST_F(DriveTableTest, TheFirstUnusableEntryIsNamedWithItsReason) {
  MakeDirectory("a");
  MakeFile("file");
  struct Case {
    std::string setting;
    std::string fault;
  };
  const Case cases[] = {
      {"", ""},
      {"C=/;D=$/a", ""},
      {"D=$/nowhere", "\"D=$/nowhere\": No such file or directory"},
      {" D = $/file ", "\"D = $/file\": Not a directory"},
      {"D=$/file/below", "\"D=$/file/below\": Not a directory"},
      {"C=/;D=$/nowhere;bogus", "\"D=$/nowhere\": No such file or directory"},  // the first
      {"bogus;D=$/nowhere", "\"bogus\": not LETTER=DIRECTORY"},
      {"D=$/a/../a/", ""},  // a usable directory, however it is written
      {"C=relative;bogus", "\"C=relative\": the directory is not absolute"},
      {"C=/;bogus", "\"bogus\": not LETTER=DIRECTORY"},
      {"CD=/", "\"CD=/\": the drive is not one letter A to Z"},
      {"5=/", "\"5=/\": the drive is not one letter A to Z"},
      {"=/", "\"=/\": the drive is not one letter A to Z"},
      {"E=", "\"E=\": the directory is not absolute"},
      {"D=/;d=$/a", "\"d=$/a\": the drive is given a second time"},
      // An odd name is absolute, and the missing directory is named escaped.
      {"D=/\x1b[2J\x07;x", "\"D=/\\x1b[2J\\x07\": No such file or directory"},
      {"\x1b]0x\x07", "\"\\x1b]0x\\x07\": not LETTER=DIRECTORY"},
  };
  for (const Case& c : cases) {
    const DriveSetup setup = ConfigureDrives(At(c.setting), At("$/a"));
    EXPECT_EQ(setup.fault, At(c.fault)) << c.setting;
  }
}

TEST_F(DriveTableTest, StartDriveHoldsTheStartDirectory) {
  MakeDirectory("a/b");
  MakeDirectory("c");
  MakeDirectory("bb");
  MakeDirectory("bbs/x");
  struct Case {
    std::string setting;
    std::string start;
    char current;
    std::vector<std::string> directory;
    char startDrive;  // a drive given to the start directory
  };
  const Case cases[] = {
      {"C=/;D=$", "$/a/b", 'D', {"a", "b"}, 0},
      {"C=/;D=$;E=$/a", "$/a/b", 'E', {"b"}, 0},  // the longest directory
      {"E=$/a;D=$/a", "$/a", 'D', {}, 0},         // a tie: the lower letter
      {"D=$/a", "$/c", 'C', {}, 'C'},
      {"C=$/a;D=$/missing", "$/c", 'E', {}, 'E'},
      // A root that is only the first letters of the start directory's
      // name does not hold it.
      {"C=$;D=$/bb", "$/bbs/x", 'C', {"bbs", "x"}, 0},
      {"D=$/bb", "$/bbs", 'C', {}, 'C'},
      {"C=/;D=$/bb;E=$/bbs", "$/bbs", 'E', {}, 0},
  };
  for (const Case& c : cases) {
    const DriveSetup setup = ConfigureDrives(At(c.setting), At(c.start));
    EXPECT_EQ(CurrentDrive(), c.current) << c.setting;
    EXPECT_EQ(DriveDirectory(c.current), c.directory) << c.setting;
    EXPECT_EQ(setup.startDrive, c.startDrive) << c.setting;
    if (c.startDrive) {
      EXPECT_EQ(DriveRoot(c.startDrive), At(c.start)) << c.setting;
    }
  }
  // Every other drive starts at its root.
  ConfigureDrives(At("C=/;D=$"), At("$/a/b"));
  EXPECT_TRUE(DriveDirectory('C').empty());
}

TEST_F(DriveTableTest, DriveStatus) {
  MakeDirectory("a");
  // A drive whose directory is missing is refused as a setting, but mapped
  // all the same: its unit is not there.
  ConfigureDrives(At("C=/;D=$/a;M=$/missing"), At("$/a"));
  EXPECT_EQ(DriveRoot('M'), At("$/missing"));
  EXPECT_EQ(DriveStatus('D'), 0);
  EXPECT_EQ(DriveStatus('d'), 0);
  EXPECT_EQ(DriveStatus('M'), 68);
  EXPECT_EQ(DriveStatus('Q'), 77);
  EXPECT_EQ(DriveStatus('1'), 77);
}

}  // namespace
}  // namespace vx
