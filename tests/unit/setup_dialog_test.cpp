#include "config/setup_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "frame_recorder.h"
#include "listings/output_options.h"
#include "platform/drive_table.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "shell/help_aids.h"
#include "temp_drive.h"
#include "tools/delimited_export.h"
#include "ui/hot_key_trap.h"
#include "ui/message_box.h"

namespace vx::test {
namespace {

using namespace std::string_literals;
using Frame = FrameRecorder::Frame;

const Key kEnter = CharKey(13), kEsc = CharKey(27);
// Keys for the approval come this late, after the dialog has flushed the
// keyboard there; a second approval later still.
constexpr Tick kApproval = 5000, kSecondApproval = 10000;
// A key due this many ticks after a stage began comes once the first
// screen is up (after the backdrop and the signal, about 31 ticks), so
// that the screen is presented before the key is read.
constexpr Tick kFirstScreen = 100;

bool ShowsFirstScreen(const Frame& f) {
  return f.Text(19, 15, 48) == "The configuration file required for this program";
}

class SetupDialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    screen.frames.clear();
    InstallPlatform({&screen, &clock, &speaker});
  }

  void Keys(const std::vector<Key>& keys, Tick due = 0) {
    for (const Key& k : keys) screen.Type(k, due);
  }
  // A typed answer ended by Enter.
  void Answer(const std::string& text) {
    screen.TypeText(text);
    screen.Type(kEnter);
  }
  // Any key at the first screen, Enter in the drive list, the two answers.
  void Walk(const std::string& path, const std::string& name, const Key& first = CharKey('x')) {
    Keys({first});
    Answers(path, name);
  }
  // Enter in the drive list and the two answers.
  void Answers(const std::string& path, const std::string& name) {
    Keys({kEnter});
    Answer(path);
    Answer(name);
  }

  // True when the dialog saved, false when the operator quit it.
  bool Run() { return FirstRunSetup(program.Scheme, program.UserFileSpec) == SetupOutcome::Saved; }

  void ExpectUnchangedDrives() {
    EXPECT_EQ(DriveCurrent(), 'D');
    EXPECT_EQ(DirCurrent("D"), "\\");
  }

  TempDrive drive;
  FrameRecorder screen{clock};
};

TEST_F(SetupDialogTest, TextsHaveTheirLengthsAndLines) {
  struct Case {
    std::string text;
    std::size_t length;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {kSetupFirstScreenText,
       195,
       50,
       {"The configuration file required for this program",
        "was not found! Please make the appropraite choices",
        "as they are requested........" + std::string(20, ' '),
        "(Esc Key to Quit - Any other key to Continue)"}},
      {kSetupDrivePrompt,
       55,
       20,
       {"Please select the", "DRIVE where the USER", "file is located."}},
      {BadDriveText('Q'),
       58,
       35,
       {"What are you, some kinda TWIT, you", "don't have a Drive \"Q\"!"}},
      {kSetupPathPrompt, 80, 40, {"Please enter the PATH to the USER file. ", ""}},
      {BadPathText("\\BBS"), 27, 40, {"No Subdirectory \\BBS found!"}},
      {kSetupNamePrompt, 80, 40, {"Please enter the NAME of your USER file.", ""}},
      {BadNameText("\\BBS"), 50, 30, {"No USER file by that name in", "\\BBS Subdirectory!"}},
      {kSetupApprovalText,
       163,
       40,
       {"From now on, this is WHERE I am going to", "look and WHAT I am going to look for... ",
        "Does it meet with your Approval?        ", "([ENTER] to Accept or [ESC] to Reject.)"}},
      {kSetupSavingText,
       164,
       50,
       {"Saving the Information you entered into the new",
        "Configuration File for future reference........   ", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.size(), c.length) << c.text;
    EXPECT_EQ(SplitMessageLines(c.text, c.width), c.lines) << c.text;
  }
}

TEST_F(SetupDialogTest, AnswersAreNormalisedAndSavedInTheStartingDirectory) {
  struct Case {
    const char* name;
    std::string file;  // the user file on the host
    Key first;         // the key at the first screen
    std::string path, userName;
    std::string config;
  };
  const std::vector<Case> cases = {
      {"an empty path means the root", "USERS", CharKey('x'), "", "users", "D:\\USERS"},
      {"a lower-case path gets upper case and a backslash", "bbs/users", kEnter, "bbs", "Users",
       "D:\\BBS\\USERS"},
      {"an empty name means USERS", "Bbs/Data/USERS", ExtendedKey(scan::Down), "bbs\\data", "",
       "D:\\BBS\\DATA\\USERS"},
      {"a name with a dot in the root", "Data.Usr", CharKey('q'), "", "data.usr", "D:\\DATA.USR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    drive.Write(c.file, "x");
    Walk(c.path, c.userName, c.first);
    Keys({kEnter}, kApproval);
    ASSERT_TRUE(Run());
    EXPECT_EQ(drive.Read("VX.CFG"), c.config + "\r\n");
    EXPECT_EQ(program.UserFileSpec, c.config);
    EXPECT_TRUE(screen.ScriptEmpty());
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
    ExpectUnchangedDrives();
    for (int r = 1; r <= 25; ++r) {  // the backdrop again
      EXPECT_EQ(ScreenText(r), std::string(80, '\xB0')) << r;
      EXPECT_EQ(ScreenAttr(r, 80), 7) << r;
    }
  }
}

TEST_F(SetupDialogTest, PiecesJoinWithExactlyOneSeparatorHoweverThePathWasTyped) {
  struct Case {
    std::string path, userName;  // as typed
    std::string config;
  };
  const std::vector<Case> cases = {
      {"bbs\\data", "", "C:\\BBS\\DATA\\USERS"},
      {"bbs\\data\\", "", "C:\\BBS\\DATA\\USERS"},
      {"\\bbs\\data", "", "C:\\BBS\\DATA\\USERS"},
      {"\\\\bbs\\data\\\\", "users", "C:\\BBS\\DATA\\USERS"},
      {"bbs\\data", "\\users", "C:\\BBS\\DATA\\USERS"},
      {"bbs/data/", "", "C:\\BBS/DATA\\USERS"},  // "/" is a separator too, kept inside
      {"bbs/data", "", "C:\\BBS/DATA\\USERS"},
      {"\\", "", "C:\\USERS"},  // the root
      {"/", "\\users", "C:\\USERS"},
      {"", "", "C:\\USERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\", name \"" + c.userName + "\"");
    SetUp();
    // Drive C with its current directory below the root, so that putting
    // it back after the directory check joins a path of its own.
    const std::string root = drive.Root();
    std::filesystem::remove(drive.Host("start/VX.CFG"));  // the one the case before wrote
    drive.Write("bbs/data/users", "x");
    drive.Write("users", "x");
    drive.Write("start/VX172B.001", "\xFD\x00\xB8\x00\x00\xA0\x0F"s + std::string(4000, '.'));
    ConfigureDrives("C=" + root, root + "/start");

    Walk(c.path, c.userName);
    Keys({kEnter}, kApproval);
    ASSERT_TRUE(Run());
    EXPECT_EQ(drive.Read("start/VX.CFG"), c.config + "\r\n");
    EXPECT_EQ(program.UserFileSpec, c.config);
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});  // nothing was refused
    EXPECT_EQ(DriveCurrent(), 'C');
    EXPECT_EQ(DirCurrent("C"), "\\start");

    // The approval showed the same text, and so do the status line and
    // row 23 of the help picture, which show the user file as it is kept.
    const std::string shown = " " + c.config + " ";
    const int width = static_cast<int>(shown.size());
    EXPECT_GE(screen.Find([&](const Frame& f) {
      return f.Text(14, 1, 80).find(shown) != std::string::npos;
    }),
              0);
    StatusLine(program.UserFileSpec, program.Options, program.Scheme);
    EXPECT_EQ(ScreenText(25, 11, width), shown);
    screen.frames.clear();
    Keys({CharKey('x')}, clock.Ticks() + 50);
    ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme);
    EXPECT_GE(screen.Find([&](const Frame& f) {
      return f.Text(23, 11, width) == shown && f.Text(23, 11 + width, 1) == ".";
    }),
              0);
  }
}

TEST_F(SetupDialogTest, AnotherDriveIsCheckedThereAndEveryCurrentDirectoryStays) {
  const std::string root = drive.Root();
  std::filesystem::create_directories(root + "/START");
  std::filesystem::create_directories(root + "/e/SUB");
  drive.Write("e/data/users", "x");
  ConfigureDrives("D=" + root + ";E=" + root + "/e", root + "/START");
  DirChange("E:\\SUB");
  ASSERT_EQ(FileErrorNumber, 0);

  Keys({CharKey('x'), ExtendedKey(scan::Down), kEnter});  // E:, below the current D:
  Answer("nothere");                                      // looked for on E:, refused
  Answer("data");
  Answer("");
  Keys({kEnter}, kApproval);
  ASSERT_TRUE(Run());

  EXPECT_EQ(drive.Read("START/VX.CFG"), "E:\\DATA\\USERS\r\n");
  EXPECT_FALSE(drive.Exists("VX.CFG"));
  EXPECT_FALSE(drive.Exists("e/data/VX.CFG"));
  EXPECT_EQ(DriveCurrent(), 'D');
  EXPECT_EQ(DirCurrent("D"), "\\START");
  EXPECT_EQ(DirCurrent("E"), "\\SUB");
}

TEST_F(SetupDialogTest, AMissingDirectoryIsShownWholeInRedAndAskedAgain) {
  struct Case {
    std::string typed;
    std::vector<std::string> lines;  // from row 13
  };
  const std::string long40 = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const std::string long41 = "\\ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";
  const std::vector<Case> cases = {
      {"nothere", {"No Subdirectory \\NOTHERE found!"}},
      {"\\nothere\\", {"No Subdirectory \\NOTHERE found!"}},  // one backslash, none after
      {long40, {"No Subdirectory", long41.substr(0, 40), long41.substr(40) + " found!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    drive.Write("bbs/users", "x");
    Keys({CharKey('x'), kEnter});
    Answer(c.typed);
    Answer("bbs");  // asked again from an empty field
    Answer("");
    Keys({kEnter}, kApproval);
    ASSERT_TRUE(Run());
    EXPECT_EQ(drive.Read("VX.CFG"), "D:\\BBS\\USERS\r\n");
    EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));
    ExpectUnchangedDrives();

    const int n = static_cast<int>(c.lines.size());
    const int shown =
        screen.Find([](const Frame& f) { return f.Text(13, 20, 15) == "No Subdirectory"; });
    ASSERT_GE(shown, 0);
    const Frame& f = screen.frames[static_cast<std::size_t>(shown)];
    for (int k = 0; k < n; ++k)
      EXPECT_EQ(f.Text(13 + k, 20, static_cast<int>(c.lines[k].size())), c.lines[k]) << k;
    EXPECT_EQ(f.Text(12, 18, 1), "\xC9");
    EXPECT_EQ(f.Text(13 + n, 18, 1), "\xC8");
    for (int r = 12; r <= 13 + n; ++r) {
      EXPECT_EQ(f.Attr(r, 18), 79) << r;
      EXPECT_EQ(f.Attr(r, 61), 79) << r;
    }
    EXPECT_NE(f.Attr(14 + n, 18), 79);
    EXPECT_EQ(f.Text(5, 18, 1), "\xB0");  // the path box was removed first
    const int gone =
        screen.Find([](const Frame& g) { return g.Text(13, 20, 15) != "No Subdirectory"; }, shown);
    ASSERT_GT(gone, shown);
    EXPECT_EQ(screen.frames[static_cast<std::size_t>(gone)].tick - f.tick, 100);
  }
}

TEST_F(SetupDialogTest, AMissingFileIsRefusedInRedAndTheNameAskedAgain) {
  drive.Write("bbs/users", "x");
  Keys({CharKey('x'), kEnter});
  Answer("bbs");
  Answer("nouser");
  Answer("users");  // asked again from an empty field
  Keys({kEnter}, kApproval);
  ASSERT_TRUE(Run());
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\BBS\\USERS\r\n");
  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));

  const int shown = screen.Find(
      [](const Frame& f) { return f.Text(16, 25, 28) == "No USER file by that name in"; });
  ASSERT_GE(shown, 0);
  const Frame& f = screen.frames[static_cast<std::size_t>(shown)];
  EXPECT_EQ(f.Text(17, 25, 18), "\\BBS Subdirectory!");
  for (int r = 15; r <= 18; ++r) {
    EXPECT_EQ(f.Attr(r, 23), 79) << r;
    EXPECT_EQ(f.Attr(r, 56), 79) << r;
  }
  EXPECT_EQ(f.Text(11, 20, 10), std::string(10, '\xB0'));  // the name box was removed first
  const int gone = screen.Find([](const Frame& g) { return g.Text(16, 25, 4) != "No U"; }, shown);
  ASSERT_GT(gone, shown);
  EXPECT_EQ(screen.frames[static_cast<std::size_t>(gone)].tick - f.tick, 100);
}

TEST_F(SetupDialogTest, AnUnmappedDriveIsRefusedAndTheListReopensOnTheCurrentDrive) {
  drive.Write("USERS", "x");
  Keys({CharKey('x'), CharKey('q'), kEnter});  // Q: is not mapped
  Keys({kEsc});                                // Esc takes the highlighted D: like Enter
  Answer("");
  Answer("");
  Keys({kEnter}, kApproval);
  ASSERT_TRUE(Run());
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\USERS\r\n");
  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));

  auto listOnD = [](const Frame& f) {
    return f.Text(2, 30, 17) == "Please select the" && f.Text(11, 39, 2) == "D:" &&
           f.Attr(11, 39) == 31;
  };
  const int first = screen.Find(listOnD);
  const int refused = screen.Find(
      [](const Frame& f) { return f.Text(9, 23, 34) == "What are you, some kinda TWIT, you"; },
      first);
  ASSERT_GT(first, -1);
  ASSERT_GT(refused, first);
  const Frame& f = screen.frames[static_cast<std::size_t>(refused)];
  EXPECT_EQ(f.Text(10, 23, 23), "don't have a Drive \"Q\"!");
  EXPECT_EQ(f.Text(2, 30, 17), std::string(17, '\xB0'));  // the prompt box was removed first
  for (int r = 8; r <= 11; ++r) {
    EXPECT_EQ(f.Attr(r, 21), 79) << r;
    EXPECT_EQ(f.Attr(r, 59), 79) << r;
  }
  const int again = screen.Find(listOnD, refused);
  ASSERT_GT(again, refused);
  EXPECT_EQ(screen.frames[static_cast<std::size_t>(again)].tick - f.tick, 50);
}

TEST_F(SetupDialogTest, EscAtAQuestionGoesBackToTheFirstScreenAndEscThereEnds) {
  struct Case {
    const char* name;
    std::vector<Key> before;   // the keys after the first screen, up to the question
    std::vector<Key> atLater;  // keys for the approval
    Tick back;                 // when the first screen is up again
  };
  const std::vector<Case> cases = {
      {"at the first screen", {}, {}, 0},
      {"at the path", {kEnter, kEsc}, {}, 2 * kFirstScreen},
      {"at the name", {kEnter, kEnter, kEsc}, {}, 2 * kFirstScreen},
      {"at the approval", {kEnter, kEnter, kEnter}, {kEsc}, kApproval + kFirstScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    drive.Write("USERS", "x");
    if (!c.before.empty()) {
      Keys({CharKey('x')}, kFirstScreen);
      Keys(c.before);
    }
    Keys(c.atLater, kApproval);
    Keys({kEsc}, c.back ? c.back : kFirstScreen);  // at the first screen
    EXPECT_FALSE(Run());
    EXPECT_TRUE(screen.ScriptEmpty());
    EXPECT_FALSE(drive.Exists("VX.CFG"));
    EXPECT_EQ(screen.Appearances(ShowsFirstScreen), c.before.empty() ? 1 : 2);
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});  // the start is not repeated
    ExpectUnchangedDrives();
  }
}

TEST_F(SetupDialogTest, AfterEscTheDialogStartsAgainAndCanComplete) {
  drive.Write("USERS", "x");
  Keys({CharKey('x')}, kFirstScreen);
  Answers("", "");
  Keys({kEsc}, kApproval);
  Keys({CharKey('y')}, kApproval + kFirstScreen);
  Answers("", "");
  Keys({kEnter}, kSecondApproval);
  ASSERT_TRUE(Run());
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\USERS\r\n");
  EXPECT_EQ(screen.Appearances(ShowsFirstScreen), 2);
}

TEST_F(SetupDialogTest, TheApprovalShowsTheUserFileAndHearsOnlyEnterAndEsc) {
  drive.Write("USERS", "x");
  Walk("", "");
  Keys({kEsc, CharKey('q')});  // typed before the approval: discarded
  Keys({CharKey('a'), CharKey(' '), ExtendedKey(27), ExtendedKey(13), kEnter}, kApproval);
  ASSERT_TRUE(Run());
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\USERS\r\n");
  EXPECT_TRUE(screen.ScriptEmpty());
  EXPECT_EQ(KeysBuffered(), 0);  // the last key, Enter, was the one taken

  // The user file box: width 11 from row 13, columns 33..47.
  const int asked = screen.Find([](const Frame& f) { return f.Text(14, 35, 9) == "D:\\USERS "; });
  ASSERT_GE(asked, 0);
  const Frame& a = screen.frames[static_cast<std::size_t>(asked)];
  EXPECT_EQ(a.Text(13, 33, 1), "\xC9");
  EXPECT_EQ(a.Text(13, 47, 1), "\xBB");
  EXPECT_EQ(a.Text(5, 20, 40), "From now on, this is WHERE I am going to");
  EXPECT_EQ(a.Text(8, 20, 39), "([ENTER] to Accept or [ESC] to Reject.)");
  EXPECT_EQ(a.Attr(5, 20), 48);  // the approval is no warning

  // Saving: the user file box gone, the approval box still there.
  const int saving = screen.Find(
      [](const Frame& f) {
        return f.Text(19, 15, 47) == "Saving the Information you entered into the new";
      },
      asked);
  ASSERT_GT(saving, asked);
  const Frame& s = screen.frames[static_cast<std::size_t>(saving)];
  EXPECT_EQ(s.Text(20, 15, 47), "Configuration File for future reference........");
  EXPECT_EQ(s.Text(5, 20, 40), "From now on, this is WHERE I am going to");
  EXPECT_NE(s.Text(14, 35, 8), "D:\\USERS");
  EXPECT_GE(s.tick, kApproval);
}

TEST_F(SetupDialogTest, RedRepaintsOnlyInColourMode) {
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    SetUp();
    program.Scheme.ColourMode = colour;
    program.Scheme = colour ? ColourScheme{7, 49, 48, 31} : ColourScheme{1, 112, 112, 15, false};
    drive.Write("USERS", "x");
    Keys({CharKey('x')}, kFirstScreen);
    Keys({CharKey('q'), kEnter, kEnter});  // a refused drive, then D:
    Answer("nothere");                     // a refused path
    Answer("");
    Answer("nouser");  // a refused name
    Answer("");
    Keys({kEnter}, kApproval);
    ASSERT_TRUE(Run());
    const int first = screen.Find(ShowsFirstScreen);
    ASSERT_GE(first, 0);
    EXPECT_EQ(screen.frames[static_cast<std::size_t>(first)].Attr(18, 13), colour ? 79 : 112);
    EXPECT_EQ(screen.frames[static_cast<std::size_t>(first)].Attr(23, 66), colour ? 79 : 112);
    int redFrames = 0;
    for (const Frame& f : screen.frames)
      for (const Cell& cell : f.image.cells)
        if (cell.attr == 79) {
          ++redFrames;
          break;
        }
    if (colour)
      EXPECT_GE(redFrames, 4);  // first screen, drive, path, name
    else
      EXPECT_EQ(redFrames, 0);
  }
}

// A wildcard names no one directory or file, even where a pattern would
// match: the path and the name are refused and asked again.
TEST_F(SetupDialogTest, WildcardsAreRefusedInThePathAndTheName) {
  struct Case {
    std::string path, name;  // one of them holds a wildcard
    std::string box;         // the first text of the box that refuses it, row 13 or 16
  };
  const std::vector<Case> cases = {
      {"*.*", "", "No Subdirectory \\*.* found!"}, {"b?s", "", "No Subdirectory \\B?S found!"},
      {"", "*.*", "No USER file by that name in"}, {"", "us?rs", "No USER file by that name in"},
      {"", "*", "No USER file by that name in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.name);
    SetUp();
    drive.Write("bbs/users", "x");
    Keys({CharKey('x'), kEnter});
    if (!c.path.empty()) Answer(c.path);  // refused, asked again
    Answer("bbs");
    if (!c.name.empty()) Answer(c.name);  // refused, asked again
    Answer("users");
    Keys({kEnter}, kApproval);
    ASSERT_TRUE(Run());
    EXPECT_EQ(drive.Read("VX.CFG"), "D:\\BBS\\USERS\r\n");
    EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));
    const int row = c.path.empty() ? 16 : 13;
    const int col = c.path.empty() ? 25 : 20;
    EXPECT_GE(screen.Find([&](const Frame& f) {
      return f.Text(row, col, static_cast<int>(c.box.size())) == c.box;
    }),
              0);
    ExpectUnchangedDrives();
  }
}

// The start directory's files stay in it whatever the path check does with
// the drive's current directory: "bbs\u2013data" (an en dash) reads
// "bbs_data" in DOS form, and going back there by that text lands in the
// real bbs_data beside it. VX.CFG, VX_DEL.TXT and the help text are still
// the start directory's.
TEST_F(SetupDialogTest, AStartDirectoryWithALookAlikeKeepsItsFiles) {
  const std::string start =
      "bbs\xE2\x80\x93"
      "data";
  drive.Write(start + "/VX_HELP.TXT", "The start directory's help\r\n");
  drive.Write("bbs_data/VX_HELP.TXT", "The wrong help\r\n");
  drive.Write("USERS", std::string(128, ' '));
  ConfigureDrives("D=" + drive.Root(), drive.Host(start));
  Walk("", "users");
  Keys({kEnter}, kApproval);
  ASSERT_TRUE(Run());
  EXPECT_EQ(drive.Read(start + "/VX.CFG"), "D:\\USERS\r\n");
  EXPECT_FALSE(drive.Exists("bbs_data/VX.CFG"));

  screen.Type(kEnter);  // the export's confirmation
  ExportDelimited(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
  EXPECT_TRUE(drive.Exists(start + "/VX_DEL.TXT"));
  EXPECT_FALSE(drive.Exists("bbs_data/VX_DEL.TXT"));

  std::string shown;
  SetHotKeyHandler(HotKey::F1, [&] { shown = ScreenText(5).substr(4, 26); });
  screen.Type(ExtendedKey(scan::F1));
  screen.Type(kEsc);
  ShowHelpText(program.Scheme);
  EXPECT_EQ(shown, "The start directory's help");
  EXPECT_TRUE(screen.ScriptEmpty());
}

}  // namespace
}  // namespace vx::test
