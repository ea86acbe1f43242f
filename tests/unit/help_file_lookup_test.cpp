// Where the help aids find VX_HELP.TXT and VX172B.001: the start directory
// first (held open, whatever the drives' current directories are), then
// the installed data folder by its host path, which no drive needs to
// reach; with neither, the open fails with "File not found".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/build_info.h"
#include "platform/drive_table.h"
#include "platform/file_services.h"
#include "shell/help_aids.h"
#include "temp_drive.h"

namespace vx::test {
namespace {

// VX_DATA_DIR as a test wants it, and back as it was afterwards.
class DataDirSetting {
 public:
  explicit DataDirSetting(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("VX_DATA_DIR")) old_ = old;
    if (value)
      setenv("VX_DATA_DIR", value->c_str(), 1);
    else
      unsetenv("VX_DATA_DIR");
  }
  ~DataDirSetting() {
    if (old_)
      setenv("VX_DATA_DIR", old_->c_str(), 1);
    else
      unsetenv("VX_DATA_DIR");
  }
  DataDirSetting(const DataDirSetting&) = delete;
  DataDirSetting& operator=(const DataDirSetting&) = delete;

 private:
  std::optional<std::string> old_;
};

// For the whole test program: the data folder is an empty folder of its
// own, so that help files installed on this machine never stand in for the
// ones a test lays out, or leaves out, in its drive.
class NoInstalledHelpFiles : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/vx-no-data-XXXXXX";
    if (const char* made = mkdtemp(pattern)) folder_ = made;
    setenv("VX_DATA_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};
[[maybe_unused]] ::testing::Environment* const kNoInstalledHelpFiles =
    ::testing::AddGlobalTestEnvironment(new NoInstalledHelpFiles);

struct LookupCase {
  std::string name;
  std::string drives;              // VX_DRIVES, "ROOT" standing for the test drive's folder
  std::vector<std::string> files;  // below the test drive's folder, each holding its own name
  std::string start;               // the start directory, below the test drive's folder
  std::string dataFolder;          // below the test drive's folder; "OUTSIDE" for another
  std::string want;                // the file opened, below its folder; "" for none
  int error = 53;                  // the open's failure when none
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongFolder =
    "installed/a-rather-long-folder-name/another-long-folder-name/share/vx";

const LookupCase kLookups[] = {
    {"TheStartDirectoryFirst",
     "D=ROOT",
     {"VX_HELP.TXT", "share/vx/VX_HELP.TXT"},
     "",
     "share/vx",
     "VX_HELP.TXT"},
    {"InAnyCase", "D=ROOT", {"vx_help.txt", "share/vx/VX_HELP.TXT"}, "", "share/vx", "vx_help.txt"},
    {"ThenTheDataFolder",
     "D=ROOT",
     {"share/vx/VX_HELP.TXT"},
     "",
     "share/vx",
     "share/vx/VX_HELP.TXT"},
    {"ADataFolderNoDriveReaches", "D=ROOT/start", {"start/x"}, "start", "OUTSIDE", "VX_HELP.TXT"},
    {"ADataFolderTooDeepForADosName",
     "D=ROOT",
     {kLongFolder + "/VX_HELP.TXT"},
     "",
     kLongFolder,
     kLongFolder + "/VX_HELP.TXT"},
    {"AStartDirectoryNoDriveHolds",
     "D=ROOT/other;E=ROOT/other2",
     {"start/VX_HELP.TXT", "other/VX_HELP.TXT"},
     "start",
     "share/vx",
     "start/VX_HELP.TXT"},
    {"ALookAlikeIsNotTheHelpText",
     "D=ROOT",
     {"VX:HELP.TXT", "share/vx/VX_HELP.TXT"},
     "",
     "share/vx",
     "share/vx/VX_HELP.TXT"},
    {"ADirectoryOfThatNameInTheStartDirectory",
     "D=ROOT",
     {"VX_HELP.TXT/x", "share/vx/VX_HELP.TXT"},
     "",
     "share/vx",
     "share/vx/VX_HELP.TXT"},
    {"NeitherHoldsIt", "D=ROOT", {"share/vx/OTHER.TXT"}, "", "share/vx", ""},
    {"ADirectoryOfThatNameInTheDataFolder",
     "D=ROOT",
     {"share/vx/VX_HELP.TXT/x"},
     "",
     "share/vx",
     "",
     75},
    {"NoSuchDataFolder", "D=ROOT", {}, "", "missing/vx", ""},
};

class HelpFileLookup : public ProgramTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(HelpFileLookup, OpensTheCopyFoundFirst) {
  const LookupCase& c = GetParam();
  TempDrive drive;
  TempDrive outside;  // its own folder; the map is set up again below
  for (const std::string& file : c.files) drive.Write(file, file);
  outside.Write("VX_HELP.TXT", "VX_HELP.TXT");
  std::string drives = c.drives;
  for (std::size_t at; (at = drives.find("ROOT")) != std::string::npos;)
    drives.replace(at, 4, drive.Root());
  std::filesystem::create_directories(drive.Host(c.start));
  ConfigureDrives(drives, drive.Host(c.start));
  const std::string folder = c.dataFolder == "OUTSIDE" ? outside.Root() : drive.Host(c.dataFolder);
  const DataDirSetting setting(folder);

  const int handle = OpenHelpFile(kHelpTextFileName);
  if (c.want.empty()) {
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(FileErrorNumber, c.error);
    return;
  }
  ASSERT_GE(handle, 5);
  std::string content(static_cast<std::size_t>(FileSize(handle)), '\0');
  FileRead(handle, content);
  FileClose(handle);
  EXPECT_EQ(content, c.want);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, HelpFileLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return info.param.name; });

class HelpFileLoading : public ProgramTest {};

TEST_F(HelpFileLoading, ThePictureComesFromTheDataFolderWhenTheStartDirectoryHasNone) {
  TempDrive drive;
  std::string file = std::string("\xFD\0\0\0\0\xA0\x0F", 7);
  for (int i = 0; i < 2000; ++i) file += std::string{'H', 0x4E};
  drive.Write("data/VX172B.001", file);
  const DataDirSetting setting(drive.Host("data"));
  std::vector<Cell> image;
  LoadHelpImage(image);
  ASSERT_EQ(FileErrorNumber, 0);
  ASSERT_EQ(image.size(), 2008u);
  EXPECT_EQ(image[0], (Cell{'H', 0x4E}));
  EXPECT_EQ(image[1999], (Cell{'H', 0x4E}));
  EXPECT_EQ(image[2000], (Cell{0, 0}));
}

TEST(InstalledDataFolder, IsVxDataDirWhenSetAndTheBuiltInFolderOtherwise) {
  {
    const DataDirSetting setting("/srv/vx-help");
    EXPECT_EQ(InstalledDataFolder(), "/srv/vx-help");
  }
  // The test program's tree has no share/vx beside its folder.
  for (const std::optional<std::string>& value :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    const DataDirSetting setting(value);
    EXPECT_EQ(InstalledDataFolder(), kInstalledDataFolder);
  }
}

}  // namespace
}  // namespace vx::test
