/*
 * Runs the erasure of VX.CFG against a scripted keyboard, a test clock and a screen that records
 * its frames. A test queues its keys first, lets EraseConfig or DispatchChoice run to its end, and
 * then searches the recorded frames for what was shown and when. The configuration file lies on a
 * temporary drive, so its presence and contents show the outcome.
 */
#include "config/erase_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "frame_recorder.h"
#include "platform/program_end.h"
#include "shell/main_loop.h"
#include "temp_drive.h"
#include "ui/message_box.h"

namespace vx::test {
namespace {

using Frame = FrameRecorder::Frame;

const Key kEnter = CharKey(13), kEsc = CharKey(27);
// The confirmation key comes after the box is up, so that the box is
// presented before the key is read.
constexpr Tick kConfirm = 10;
// Keys for the setup dialog: its first screen is up after the backdrop
// and the signal (about 31 ticks); its approval flushes the keyboard.
constexpr Tick kFirstScreen = 200, kApproval = 5000;

// 49 and 112 are the attributes expected below for the frame of the note after an erasure.
const ColourScheme kColour{7, 49, 48, 31}, kMono{1, 112, 112, 15, false};

// Forty columns are compared, so the blank that pads the line to the box width belongs to the
// expected text.
bool ShowsConfirmation(const Frame& f) {
  return f.Text(11, 20, 40) == "You are about to ERASE the VX.CFG file! ";
}
bool ShowsFirstScreen(const Frame& f) {
  return f.Text(19, 15, 48) == "The configuration file required for this program";
}

class EraseConfigTest : public ProgramTest {
 protected:
  // Two tests call this again in their loops, so it must restore all they change: recorded frames,
  // both files and the user file path. The path starts as D:\OLD\USERS so that a completed setup,
  // which ends with D:\USERS, can be told apart.
  void SetUp() override {
    ProgramTest::SetUp();
    screen.frames.clear();
    InstallPlatform({&screen, &clock, &speaker});
    drive.Write("VX.CFG", "D:\\OLD\\USERS\r\n");
    drive.Write("USERS", "x");
    program.UserFileSpec = "D:\\OLD\\USERS";
  }

  // The whole setup dialog to D:\USERS, from its first screen on.
  void SetUpAgain() {
    screen.Type(CharKey('x'), kFirstScreen);
    for (const Key& k : {kEnter, kEnter, kEnter}) screen.Type(k);  // drive, path, name
    // The approval key has its own late time, since a key that arrived before the flush would be
    // lost.
    screen.Type(kEnter, kApproval);
  }

  // Check the index before the call: a negative one, meaning that no frame was found, would turn
  // into a huge position.
  const Frame& FrameAt(int index) { return screen.frames[static_cast<std::size_t>(index)]; }

  TempDrive drive;
  FrameRecorder screen{clock};
};

TEST_F(EraseConfigTest, TheConfirmationTextHasItsFourLines) {
  // The first three lines are 40 characters plus two for the line break; the last has no break.
  EXPECT_EQ(kEraseConfirmText.size(), 42u + 42u + 42u + 40u);
  EXPECT_EQ(
      SplitMessageLines(kEraseConfirmText, 40),
      (std::vector<std::string>{
          "You are about to ERASE the VX.CFG file! ", "You will have to CREATE a new one.      ",
          "IF this is *NOT* what you want to do....", "Press ESC - Any other Key will continue!"}));
}

TEST_F(EraseConfigTest, EscKeepsTheFileAndComesBackWithTheScreenAsItWas) {
  // A filled screen and an unusual cursor position make anything that is not restored show up in
  // the comparison.
  FillScreen();
  SetCursor(3, 44);
  const ScreenImage before = Screen();
  screen.Type(kEsc, kConfirm);
  EXPECT_EQ(EraseConfig(program.UserFileSpec, program.Options, program.Scheme), EraseOutcome::Kept);
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\OLD\\USERS\r\n");
  EXPECT_TRUE(speaker.Signals().empty());
  EXPECT_EQ(clock.Ticks(), kConfirm);  // no note, no wait
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorColumn(), 44);
  // Everything but the status line is as it was.
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(Screen().at(r, c), before.at(r, c)) << r << "," << c;

  const int asked = screen.Find(ShowsConfirmation);
  ASSERT_GE(asked, 0);
  const Frame& f = FrameAt(asked);
  EXPECT_EQ(f.Text(25, 2, 22), "USERFILE: D:\\OLD\\USERS");
  EXPECT_EQ(f.Text(14, 20, 40), "Press ESC - Any other Key will continue!");
  // These are the CP437 double-line corners. Text in columns 20 to 59 with a blank and a border on
  // each side gives columns 18 to 61, and four lines in rows 11 to 14 give rows 10 to 15.
  EXPECT_EQ(f.Text(10, 18, 1), "\xC9");
  EXPECT_EQ(f.Text(15, 61, 1), "\xBC");
}

TEST_F(EraseConfigTest, AnyOtherKeyDeletesTheFileAndSaysSoFor50Ticks) {
  for (const Key& key : {kEnter, CharKey('n'), ExtendedKey(scan::F2)}) {
    // The previous pass deleted VX.CFG and left its frames behind, so each key needs a fresh
    // start.
    SetUp();
    SetCursor(7, 9);
    screen.Type(key, kConfirm);
    EXPECT_EQ(EraseConfig(program.UserFileSpec, program.Options, program.Scheme),
              EraseOutcome::Erased);
    EXPECT_FALSE(drive.Exists("VX.CFG"));
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorColumn(), 9);
    EXPECT_FALSE(MessageBoxOpen());
    const int said =
        screen.Find([](const Frame& f) { return f.Text(6, 24, 31) == kEraseDoneText; });
    ASSERT_GE(said, 0);
    EXPECT_EQ(FrameAt(said).Text(5, 22, 1), "\xC9");
    EXPECT_EQ(FrameAt(said).Text(7, 57, 1), "\xBC");
    // Measured from the note's frame to the return, so the wait for the key does not count.
    EXPECT_EQ(clock.Ticks() - FrameAt(said).tick, 50);
  }
}

TEST_F(EraseConfigTest, TheConfirmationIsRedOnlyInColourMode) {
  for (const bool colour : {true, false}) {
    SetUp();
    program.Scheme.ColourMode = colour;
    program.Scheme = colour ? kColour : kMono;
    screen.Type(kEnter, kConfirm);
    EraseConfig(program.UserFileSpec, program.Options, program.Scheme);
    const int asked = screen.Find(ShowsConfirmation);
    ASSERT_GE(asked, 0);
    // Two opposite corners and a cell inside stand for the whole box. 79 is bright white on red, 4
    // * 16 + 15; 112 is black on light grey, 7 * 16.
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{10, 18}, {15, 61}, {12, 40}})
      EXPECT_EQ(FrameAt(asked).Attr(row, col), colour ? 79 : 112) << colour << " " << row;
    const int said =
        screen.Find([](const Frame& f) { return f.Text(6, 24, 31) == kEraseDoneText; });
    ASSERT_GE(said, 0);
    EXPECT_EQ(FrameAt(said).Attr(5, 22), colour ? 49 : 112);  // a note, not a warning
  }
}

TEST_F(EraseConfigTest, TheMenuChoiceLeadsIntoTheSetupDialog) {
  // Confirmation and setup happen within a single DispatchChoice call, so the keys for both must
  // be queued beforehand.
  screen.Type(kEnter, kConfirm);
  SetUpAgain();
  DispatchChoice(program, 4);
  EXPECT_EQ(drive.Read("VX.CFG"), "D:\\USERS\r\n");
  EXPECT_EQ(program.UserFileSpec, "D:\\USERS");
  EXPECT_EQ(screen.Appearances(ShowsFirstScreen), 1);
  // An empty script shows that the dialog used every key and did not end early.
  EXPECT_TRUE(screen.ScriptEmpty());
}

TEST_F(EraseConfigTest, EscAtTheFirstScreenAfterTheErasureEndsWithNoConfiguration) {
  screen.Type(kEnter, kConfirm);
  screen.Type(kEsc, kFirstScreen);
  // Leaving setup here ends the program by exception, which passes through DispatchChoice to the
  // caller.
  EXPECT_THROW(DispatchChoice(program, 4), ProgramEnd);
  EXPECT_FALSE(drive.Exists("VX.CFG"));
  EXPECT_EQ(screen.Appearances(ShowsFirstScreen), 1);
}

TEST_F(EraseConfigTest, AFileThatCannotBeDeletedIsReportedAndTheDialogStillRuns) {
  std::filesystem::remove(drive.Host("VX.CFG"));
  // Removing permissions would not do, as a test run by root could still delete the file.
  std::filesystem::create_directory(drive.Host("VX.CFG"));  // no file can delete it
  screen.Type(kEnter, kConfirm);
  SetUpAgain();
  EXPECT_EQ(EraseConfig(program.UserFileSpec, program.Options, program.Scheme),
            EraseOutcome::Kept);  // the dialog has already run
  EXPECT_EQ(program.UserFileSpec, "D:\\USERS");
  EXPECT_EQ(screen.Appearances(ShowsFirstScreen), 1);
  EXPECT_EQ(speaker.Signals(), (std::vector<int>{6, 6}));  // the warning, the dialog's start

  const int warned = screen.Find(
      [](const Frame& f) { return f.Text(6, 24, 28) == "VX.CFG could not be deleted:"; });
  ASSERT_GE(warned, 0);
  const Frame& f = FrameAt(warned);
  EXPECT_EQ(f.Text(7, 24, 13), "Access denied");
  // Two lines of text in rows 6 and 7 put the frame in rows 5 to 8; both of its sides must have
  // the warning colour.
  for (int r = 5; r <= 8; ++r) {
    EXPECT_EQ(f.Attr(r, 22), 79) << r;
    EXPECT_EQ(f.Attr(r, 57), 79) << r;
  }
  // A lower bound, because the dialog's backdrop and signal add their own ticks after the
  // warning's wait.
  EXPECT_GE(FrameAt(screen.Find(ShowsFirstScreen)).tick - f.tick, 50);
}

}  // namespace
}  // namespace vx::test
