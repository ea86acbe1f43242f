// The programs as a user gets them: the build installed into a temporary
// prefix with "cmake --install", and the installed vx started from a folder
// that holds only a VX.CFG and a user file. Its help files come from the
// installed data folder: F1 shows the picture and F10 the text. With that
// folder overridden by an empty VX_DATA_DIR, F10 gives the screen back at
// once and F1 ends the program through the file error sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vx_e2e.h"

#if !defined(VX_CMAKE_COMMAND) || !defined(VX_BUILD_DIR) || !defined(VX_EXPECTED_VERSION)
#error "VX_CMAKE_COMMAND, VX_BUILD_DIR and VX_EXPECTED_VERSION must be defined"
#endif

namespace e2e {
namespace {

constexpr bool kColour = true;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a command writes on its standard output; the exit status in `status`.
std::string Output(const std::string& command, int& status) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    status = pclose(pipe);
  } else {
    status = -1;
  }
  return out;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A host path as a DOS path on drive C (C=/, the default), in upper case.
std::string DosPathOnC(const std::string& hostPath) {
  std::string dos = "C:";
  for (char ch : hostPath) {
    if (ch == '/')
      dos += '\\';
    else
      dos += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  return dos;
}

class InstalledTreeE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(prefix.Path().empty());
    ASSERT_FALSE(board.Path().empty());
    int status = 0;
    const std::string log = Output(Quoted(VX_CMAKE_COMMAND) + " --install " + Quoted(VX_BUILD_DIR) +
                                       " --prefix " + Quoted(prefix.Path()) + " 2>&1",
                                   status);
    ASSERT_EQ(status, 0) << log;
    // Only a VX.CFG and a user file where the program is started.
    board.Write("USERS", UserFileBytes(users));
    board.Write("VX.CFG", spec + "\r\n");
  }

  std::string Installed(const std::string& relative) const { return prefix.Host(relative); }

  bool StartInstalledVx(VtermSession& s, VtermSession::Env extra = {}) {
    VtermSession::Env env = {{"VX_SOUND", "off"}};
    env.insert(env.end(), extra.begin(), extra.end());
    return s.Start(Installed("bin/vx"), {"x", "OFF"}, board.Path(), env);
  }

  TempDir prefix;
  TempDir board;
  const std::vector<UserRecord> users = {
      MakeUser("JOHN DOE", 20, "SPRINGFIELD, IL", "01-02-94"),
      MakeUser("MARY ROE", 30, "SHELBYVILLE, IL", "12-31-93"),
  };
  const std::string spec = DosPathOnC(board.Host("USERS"));
};

TEST_F(InstalledTreeE2eTest, HoldsTheProgramsTheirPagesTheHelpFilesAndTheCompletion) {
  for (const char* file :
       {"bin/vx", "bin/vxutil", "share/man/man1/vx.1.gz", "share/man/man1/vxutil.1.gz",
        "share/vx/VX_HELP.TXT", "share/vx/VX172B.001", "share/doc/vx/README.md",
        "share/doc/vx/copyright", "share/doc/vx/examples/USERS",
        "share/bash-completion/completions/vxutil"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Installed(file))) << file;
  int status = 0;
  EXPECT_EQ(Output(Quoted(Installed("bin/vx")) + " --version", status),
            "vx " VX_EXPECTED_VERSION "\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Output(Quoted(Installed("bin/vxutil")) + " --version", status),
            "vxutil " VX_EXPECTED_VERSION "\n");
  EXPECT_EQ(status, 0);
  // The help names the data folder the installed vx really uses.
  const std::string help = Output(Quoted(Installed("bin/vx")) + " --help", status);
  EXPECT_EQ(status, 0);
  const std::string folder = std::filesystem::canonical(Installed("share/vx")).string();
  EXPECT_NE(help.find("from " + folder + ".\n"), std::string::npos) << help;
}

// The installed help files are read by their host path: here no drive
// letter reaches the installed tree at all, and the viewer's frame names
// the text VX_HELP.TXT as ever.
TEST_F(InstalledTreeE2eTest, F1AndF10ShowTheInstalledHelpFilesFromAnEmptyFolder) {
  const std::string image = ReadWhole(Installed("share/vx/VX172B.001"));
  const std::string text = ReadWhole(Installed("share/vx/VX_HELP.TXT"));
  ASSERT_EQ(image.size(), 4007u);
  ASSERT_FALSE(text.empty());
  const std::string onlyTheBoard = "D:\\USERS";
  board.Write("VX.CFG", onlyTheBoard + "\r\n");

  VtermSession s;
  ASSERT_TRUE(StartInstalledVx(s, {{"VX_DRIVES", "D=" + board.Path()}})) << s.Error();
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  ExpectedScreen picture;
  HelpPicture(picture, image, onlyTheBoard, {});
  ASSERT_TRUE(s.SendKey("F1"));
  ASSERT_TRUE(ShowsSoon(s, picture));
  ASSERT_TRUE(s.Send("x"));
  ASSERT_TRUE(ShowsSoon(s, menu));

  ExpectedScreen viewer = menu;
  HelpTextViewer(viewer, text, 7, kColour);
  ASSERT_TRUE(s.SendKey("F10"));
  ASSERT_TRUE(ShowsSoon(s, viewer));
  ASSERT_TRUE(s.SendKey("Esc"));
  ASSERT_TRUE(ShowsSoon(s, menu));

  ASSERT_TRUE(s.SendKey("Esc"));
  const VtermSession::ExitStatus end = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(end.finished) << s.ScreenDump();
  EXPECT_TRUE(end.exited && end.code == 0) << end.ToString();
  EXPECT_TRUE(HandedBack(s));
  EXPECT_FALSE(board.Exists("VX172B.001"));
  EXPECT_FALSE(board.Exists("VX_HELP.TXT"));
}

TEST_F(InstalledTreeE2eTest, WithNeitherCopyF10ShowsNothingAndF1EndsTheProgram) {
  TempDir empty;
  VtermSession s;
  ASSERT_TRUE(StartInstalledVx(s, {{"VX_DATA_DIR", empty.Path()}})) << s.Error();
  ExpectedScreen menu = TitleScreen(kColour);
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));

  // F10: the viewer cannot open the text and gives the screen back.
  ASSERT_TRUE(s.SendKey("F10"));
  ASSERT_TRUE(ShowsSoon(s, menu));
  ASSERT_TRUE(s.SendKey("Right"));
  MenuBar(menu, 2, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu)) << "the program goes on after F10";

  // F1 in the find form: "File not found" where the cursor is, then the
  // fatal box until a key, and the program ends.
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(FindFormShown(s));
  ASSERT_TRUE(s.SendKey("F1"));
  ASSERT_TRUE(FatalBoxShown(s));
  EXPECT_NE(s.ScreenDump().find("File not found"), std::string::npos) << s.ScreenDump();
  ASSERT_TRUE(s.Send("q"));
  const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(end.finished) << s.ScreenDump();
  EXPECT_TRUE(end.exited && end.code == 2) << "a file error is no success: " << end.ToString();
  EXPECT_TRUE(HandedBack(s));
}

}  // namespace
}  // namespace e2e
