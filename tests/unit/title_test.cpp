#include "shell/title.h"

#include <gtest/gtest.h>

#include "data/title_logo.h"
#include "fixture.h"
#include "platform/program_end.h"
#include "shell/start_up.h"
#include "shell/tune.h"
#include "ui/message_box.h"
#include "ui/program_exits.h"

namespace vx::test {
namespace {

class TitleTest : public ProgramTest {
 protected:
  // The adapter code stays at 7, one of the colour adapters, so the flag alone decides between the
  // two schemes.
  ColourScheme Scheme(bool colour) { return MakeColourScheme(7, colour); }
  template <typename End>
  int EndCode(End end) {
    try {
      end();
    } catch (const ProgramEnd& e) {
      return e.exitCode;
    }
    return -1;
  }
};

TEST(TitleTexts, LogoBannerAndFarewellKeepTheirLineRules) {
  for (int i = 0; i < 13; ++i) {
    const std::string line = TitleLogo[static_cast<std::size_t>(i)];
    ASSERT_EQ(line.size(), 50u) << i;
    EXPECT_EQ(line[0], ' ') << i;
    EXPECT_NE(line[1], ' ') << i;
    for (char ch : line) EXPECT_TRUE(ch == ' ' || ch == '\xDC') << i;
  }
  // The last line is all blanks. SplitMessageLines returns it as an empty string but still counts
  // it, which is why the logo has 14 lines and not 13.
  EXPECT_EQ(std::string(TitleLogo[13]), std::string(50, ' '));
  const auto logo = SplitMessageLines(TitleLogoText(), 50);
  ASSERT_EQ(logo.size(), 14u);
  EXPECT_EQ(logo[13], "");
  EXPECT_EQ(SplitMessageLines(TitleBanner, 72).size(), 2u);
  const std::string farewell = FarewellText;
  EXPECT_EQ(farewell.rfind("Hope you found this program to be of some use!", 0), 0u);
  EXPECT_EQ(SplitMessageLines(farewell, 72).size(), 2u);
}

// Sixteen notes of 2 ticks and seven of 4 give 32 + 28 = 60 ticks, the clock reading expected at
// the end.
TEST_F(TitleTest, TheTuneIsTwentyThreeNotesOfSixtyTicks) {
  PlayTune();
  const std::vector<std::pair<int, Tick>> expected = {
      {262, 2}, {294, 2}, {330, 2}, {262, 2}, {294, 4}, {349, 4}, {330, 2}, {349, 2},
      {392, 2}, {330, 2}, {294, 4}, {349, 4}, {330, 2}, {349, 2}, {392, 2}, {330, 2},
      {349, 2}, {392, 2}, {440, 2}, {494, 2}, {523, 4}, {494, 4}, {523, 4}};
  EXPECT_EQ(speaker.Tones(), expected);
  EXPECT_EQ(clock.Ticks(), 60);
}

TEST_F(TitleTest, TitleTakesItsTicksInColourAndMonochromeWithAndWithoutTheTune) {
  struct Case {
    bool colour, tuneOff;
    Tick ticks;
  };
  // The tune adds its 60 ticks in either mode (245 - 185 and 205 - 145), and colour adds 40 with
  // or without it (245 - 205 and 185 - 145).
  for (const Case& c : std::vector<Case>{
           {true, false, 245}, {true, true, 185}, {false, false, 205}, {false, true, 145}}) {
    SetUp();
    // Ticks and tones accumulate, so both are put back to nothing right before the sequence that
    // is measured.
    clock.Set(0);
    speaker.Clear();
    TitleSequence(Scheme(c.colour), c.tuneOff);
    EXPECT_EQ(clock.Ticks(), c.ticks) << c.colour << c.tuneOff;
    EXPECT_EQ(speaker.Tones().size(), c.tuneOff ? 0u : 23u);
  }
}

TEST_F(TitleTest, AfterTheTitleTheLogoStaysAndTheBannerRowsShowTheBackdrop) {
  TitleSequence(Scheme(true), true);
  for (int r = 19; r <= 25; ++r) {
    EXPECT_EQ(ScreenText(r), std::string(80, '\xB0')) << r;
    EXPECT_EQ(ScreenAttr(r, 40), 7) << r;
  }
  EXPECT_EQ(ScreenText(2, 13, 1), "\xC9");
  EXPECT_EQ(ScreenText(17, 66, 1), "\xBC");
  // The box spans 54 columns, 50 of text plus a frame and a blank on each side, and 16 rows, the
  // 14 logo lines plus the frame.
  for (int r = 2; r <= 17; ++r)
    for (int c = 13; c <= 66; ++c) EXPECT_EQ(ScreenAttr(r, c), 8) << r << "," << c;
  EXPECT_EQ(ScreenAttr(18, 15), 8);  // the logo box's shadow
  // Column 15 is the first text column. The logo line begins with a blank in TitleLogo, yet its
  // ink stands here, so that blank is not shown.
  EXPECT_EQ(ScreenText(3, 15, 2), "\xDC\xDC");
}

TEST_F(TitleTest, TheColourFlashPaintsLogoAndBannerTenTicksApart) {
  // A hot key at chosen ticks records the paint of both boxes.
  std::vector<std::pair<int, int>> seen;
  SetHotKeyHandler(HotKey::F3, [&] { seen.emplace_back(ScreenAttr(5, 20), ScreenAttr(20, 10)); });
  for (Tick t : {26, 36, 46, 56, 66}) terminal.Type(ExtendedKey(scan::F3), t);
  TitleSequence(Scheme(true), true);
  // Each pair is the logo's attribute, then the banner's, one pair for each F3 above. The keys lie
  // ten ticks apart, so each falls into a different step of the flash.
  const std::vector<std::pair<int, int>> expected = {{8, 48}, {79, 8}, {111, 47}, {47, 79}, {8, 8}};
  EXPECT_EQ(seen, expected);
}

TEST_F(TitleTest, MonochromeTitleKeepsTheSchemeColours) {
  TitleSequence(Scheme(false), true);
  EXPECT_EQ(ScreenAttr(2, 13), 112);
  EXPECT_EQ(ScreenAttr(5, 20), 112);
}

TEST_F(TitleTest, FarewellWaitsThenClearsInLightGreyAndEndsWithZero) {
  EXPECT_EQ(EndCode([&] { Farewell(Scheme(true), true); }), 0);
  EXPECT_EQ(clock.Ticks(), 125);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(ScreenText(r), std::string(80, ' '));
    EXPECT_EQ(ScreenAttr(r, 80), 7);
  }
  // Sets up afresh so that the first farewell's ticks do not count. With the tune the farewell
  // takes 115 ticks, ten fewer than the silent one.
  SetUp();
  EXPECT_EQ(EndCode([&] { Farewell(Scheme(true), false); }), 0);
  EXPECT_EQ(clock.Ticks(), 25 + 60 + 30);
  EXPECT_EQ(speaker.Tones().size(), 23u);
}

TEST_F(TitleTest, FatalExitShowsItsRedBoxTakesAKeyAndLeavesTheScreen) {
  FillScreen();
  const ScreenImage before = Screen();
  std::vector<std::string> boxRows;
  SetHotKeyHandler(HotKey::F10, [&] {
    for (int r = 10; r <= 15; ++r) boxRows.push_back(ScreenText(r, 23, 34));
    boxRows.push_back(std::to_string(ScreenAttr(12, 30)));
  });
  terminal.Type(ExtendedKey(scan::F10));  // runs after the answering key
  terminal.Type(CharKey('x'));
  EXPECT_EQ(EndCode([&] { FatalExit(Scheme(true), "USERS: File not found"); }), 2)
      << "a file error is no success";
  ASSERT_EQ(boxRows.size(), 7u);
  EXPECT_EQ(boxRows[1], "\xBA Something is amiss! A file was \xBA");
  EXPECT_EQ(boxRows[4], "\xBA to return to DOS!              \xBA");
  EXPECT_EQ(boxRows[6], "79");
  EXPECT_EQ(Screen().cells, before.cells);  // box removed, nothing cleared
}

TEST_F(TitleTest, MonochromeFatalExitHasNoRedBox) {
  int attr = -1;
  SetHotKeyHandler(HotKey::F10, [&] { attr = ScreenAttr(12, 30); });
  terminal.Type(ExtendedKey(scan::F10));
  terminal.Type(CharKey(13));
  EXPECT_EQ(EndCode([&] { FatalExit(Scheme(false), "USERS: File not found"); }), 2);
  EXPECT_EQ(attr, 112);
}

}  // namespace
}  // namespace vx::test
