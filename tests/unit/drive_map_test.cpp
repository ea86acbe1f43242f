/*
 * Follows the drive map from its setting text to resolved host paths and file error numbers. The
 * fixture builds a real directory tree, ConfigureDrives installs a map and a start directory that
 * outlive the call, and the queries after it read that state. A test that asks about drives or
 * paths must therefore configure first. The tests on error numbers, patterns and DOS forms use
 * neither tree nor map.
 */
#include "platform/drive_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vx {
namespace {

// A temporary directory for drives to map; "$" in a text stands for it.
// Afterwards the tree is removed and the map is set up as at start-up.
class DriveMapTest : public ::testing::Test {
 protected:
  // mkdtemp writes the generated name into its argument, so the pattern must be a writable array
  // and not a pointer to a literal.
  void SetUp() override {
    char pattern[] = "/tmp/vx_drives_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Expected host names are built from top_ as text, so symbolic links in the temporary path are
    // resolved first. realpath allocates the result, which is freed once top_ holds a copy.
    char* real = realpath(pattern, nullptr);
    top_ = real;
    std::free(real);
  }
  void TearDown() override {
    std::filesystem::remove_all(top_);
    // The map belongs to the process and not to the fixture: without this, later tests would start
    // with drives that point into the removed tree.
    ConfigureDrivesFromEnvironment();
  }

  std::string At(std::string text) const {
    // The search resumes behind the inserted directory, so a "$" within top_ itself would not be
    // replaced again. "C=$/a;D=$" has both of its marks replaced.
    for (std::size_t at = text.find('$'); at != std::string::npos;
         at = text.find('$', at + top_.size()))
      text.replace(at, 1, top_);
    return text;
  }
  // Missing parents are made too: "a/b" creates a as well.
  void MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(top_ + "/" + relative);
  }
  // The parent directory must exist already, since a stream does not create it. The temporary
  // stream closes at the end of the statement, so the file is complete on return.
  void MakeFile(const std::string& relative) const { std::ofstream(top_ + "/" + relative) << "x"; }

  // The map as text: "C=/;D=$/a", letters in order.
  std::string MapText() const {
    // An empty root marks a letter without a drive. The semicolon goes in front of every entry but
    // the first, so the text has none at its end.
    std::string text;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string root = DriveRoot(letter);
      if (root.empty()) continue;
      if (!text.empty()) text += ';';
      text += std::string(1, letter) + "=" + root;
    }
    return text;
  }

  std::string top_;
};

TEST_F(DriveMapTest, SettingsAreReadEntryByEntry) {
  MakeDirectory("a");
  MakeDirectory("b");
  struct Case {
    std::string setting;
    std::string map;
    std::vector<std::string> ignored;
    bool usedDefault;
  };
  // A blank setting gives C=/ without counting as the default, while one whose entries are all
  // unusable gives the same map with usedDefault set. For a repeated letter the first entry wins:
  // in "D=$/a;d=/" the second is listed as ignored, spelled as it was given.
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

TEST_F(DriveMapTest, StartDriveHoldsTheStartDirectory) {
  MakeDirectory("a/b");
  MakeDirectory("c");
  struct Case {
    std::string setting;
    std::string start;
    char current;
    std::vector<std::string> directory;
    char startDrive;  // a drive given to the start directory
  };
  // When no drive holds the start directory, it gets a free letter from C on. With C=$/a and
  // D=$/missing the letter is E, because D stays taken even though its directory does not exist.
  const Case cases[] = {
      {"C=/;D=$", "$/a/b", 'D', {"a", "b"}, 0},
      {"C=/;D=$;E=$/a", "$/a/b", 'E', {"b"}, 0},  // the longest directory
      {"E=$/a;D=$/a", "$/a", 'D', {}, 0},         // a tie: the lower letter
      {"D=$/a", "$/c", 'C', {}, 'C'},
      {"C=$/a;D=$/missing", "$/c", 'E', {}, 'E'},
  };
  for (const Case& c : cases) {
    const DriveSetup setup = ConfigureDrives(At(c.setting), At(c.start));
    EXPECT_EQ(CurrentDrive(), c.current) << c.setting;
    EXPECT_EQ(DriveDirectory(c.current), c.directory) << c.setting;
    EXPECT_EQ(setup.startDrive, c.startDrive) << c.setting;
    // A startDrive of 0 means that no drive was added, so there is no root to compare.
    if (c.startDrive) {
      EXPECT_EQ(DriveRoot(c.startDrive), At(c.start)) << c.setting;
    }
  }
  // Every other drive starts at its root.
  ConfigureDrives(At("C=/;D=$"), At("$/a/b"));
  EXPECT_TRUE(DriveDirectory('C').empty());
}

TEST_F(DriveMapTest, DriveStatus) {
  MakeDirectory("a");
  ConfigureDrives(At("C=/;D=$/a;M=$/missing"), At("$/a"));
  EXPECT_EQ(DriveStatus('D'), 0);
  EXPECT_EQ(DriveStatus('d'), 0);
  // M has an entry but its directory was not created, which gives 68; a letter without an entry,
  // or a character that is no letter, gives 77.
  EXPECT_EQ(DriveStatus('M'), 68);
  EXPECT_EQ(DriveStatus('Q'), 77);
  EXPECT_EQ(DriveStatus('1'), 77);
}

TEST(DriveMapErrors, HostErrorsBecomeFileErrorNumbers) {
  struct Case {
    int hostError;
    bool lastComponent;
    int number;
  };
  // ENOENT is the one host error tested both ways: 53 when the last component is missing, 76 when
  // a directory before it is.
  const Case cases[] = {
      {ENOENT, true, 53},  {ENOENT, false, 76}, {ENOTDIR, true, 76}, {EACCES, true, 75},
      {EPERM, true, 75},   {EISDIR, true, 75},  {EROFS, true, 70},   {EMFILE, true, 78},
      {ENFILE, true, 78},  {ENOSPC, true, 61},  {EIO, true, 57},     {ENAMETOOLONG, true, 64},
      {EINVAL, true, 127}, {EXDEV, true, 127},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorNumberFromHost(c.hostError, c.lastComponent), c.number)
        << "errno " << c.hostError;
}

// A tree with names in several cases, and the host name each DOS path finds.
TEST_F(DriveMapTest, NamesResolveCaselesslyExactNameFirst) {
  MakeDirectory("d/Data");
  MakeDirectory("d/日本");
  // Three of these names differ only in case, so the test needs a host file system that tells them
  // apart. In byte order capitals come first: USERS, Users, users.
  for (const char* name : {"d/users", "d/Data/USERS", "d/Data/Users", "d/Data/users", "d/été"})
    MakeFile(name);
  // Starting in $/d makes D the current drive, at its root. The rows without a drive letter or a
  // leading backslash depend on this.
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
    // A missing file in an existing directory is not an error: error stays 0, and the host name is
    // the one a new file would get. For D:\DATA\NEW.TXT the directory takes its host spelling,
    // Data, and the last name stays as typed.
    EXPECT_EQ(path.found, c.found) << c.dos;
    EXPECT_EQ(path.HostName(), At("$/d/" + c.host)) << c.dos;
  }
}

TEST_F(DriveMapTest, ResolutionErrors) {
  MakeDirectory("d/data");
  MakeFile("d/users");
  ConfigureDrives(At("C=/;D=$/d;M=$/missing"), At("$/d"));
  struct Case {
    std::string dos;
    int error;
  };
  // The row with the embedded zero byte gives its length, 6, because a plain literal would end
  // after "D:\A". The last row is one byte longer than the host allows for a name.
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

  // With true as second argument the last component may hold wildcards. It is returned as typed,
  // while the directory before it is resolved to host spelling.
  const HostPath pattern = ResolveDosFile("D:\\DATA\\*.TXT", true);
  EXPECT_EQ(pattern.error, 0);
  EXPECT_FALSE(pattern.found);
  EXPECT_EQ(pattern.directory, At("$/d/data"));
  EXPECT_EQ(pattern.name, "*.TXT");
  // Even then a wildcard in a directory component is refused.
  EXPECT_EQ(ResolveDosFile("D:\\*\\X", true).error, 64);

  // A trailing backslash is accepted where a directory is named, although ResolveDosFile answers
  // 64 for the same text.
  const HostPath directory = ResolveDosDirectory("D:\\DATA\\");
  EXPECT_EQ(directory.error, 0);
  EXPECT_EQ(directory.components, std::vector<std::string>{"data"});
  // A file in place of the directory gives the same number as a missing one.
  EXPECT_EQ(ResolveDosDirectory("D:\\USERS").error, 76);
  EXPECT_EQ(ResolveDosDirectory("D:\\NONE").error, 76);
}

TEST(DriveMapPatterns, FcbRulesRegardlessOfCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Name and extension are matched as separate fields. "*.*" takes .hidden as an empty name with
  // the extension hidden, and "A.*" fails on a.b.c because the name field there is a.b.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", ".hidden", true},
      {"USERS.*", "USERS", true},
      {"FILE?.TXT", "FILE.TXT", true},
      {"FILE?.TXT", "files.txt", true},
      {"FILE?.TXT", "FILE12.TXT", false},
      {"*", "README", true},
      {"*", "FILE.TXT", false},  // "*" has an empty extension field
      {"*.", "README", true},
      {"*.TXT", "file.txt", true},
      {"?????", "USERS", true},
      {"????", "USERS", false},
      {"A?C", "AB", false},
      {"U*S.X", "UABC.X", true},  // "*" fills the rest of its field
      {"A.B.*", "a.b.c", true},   // split at the last dot
      {"A.*", "a.b.c", false},
      {"LONGFILENAME.*", "longfilename.dat", true},
      {"É*", "é1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosPatternMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DriveMapNames, DosForms) {
  EXPECT_EQ(DosFormOfHostName("README"), "README");
  EXPECT_EQ(DosFormOfHostName("été"), "\x82t\x82");
  // One underscore stands for each character, not each byte: these two characters take six bytes
  // in UTF-8.
  EXPECT_EQ(DosFormOfHostName("日本"), "__");
  EXPECT_EQ(DosFormOfHostName("a\\b:c*?"), "a_b_c__");
  EXPECT_EQ(DosFormOfHostName("\xff"), "_");
}

}  // namespace
}  // namespace vx
