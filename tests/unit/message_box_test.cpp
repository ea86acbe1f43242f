/*
 * Checks how a message is broken into lines, where its box goes on the 80 by 25 screen, and what
 * opening and closing do to the cells around it. The text and the width decide the lines, the
 * width alone decides the columns, and the cursor row is the top of the box. Opening a box saves
 * the band of the screen it covers, and a call with width 0 puts that band back. One band is kept
 * at a time, so the order of opening and closing matters. Splitting and geometry are tested as
 * plain functions; the drawing tests need the program fixture.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "shell/title.h"
#include "ui/program_exits.h"

namespace vx::test {
namespace {

// Also cuts a longer string down to n, so n must be at least the length of the text.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// A line made of blanks alone becomes empty, which is how the tables write such a line.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Code 255 is not a space, so TrimRight leaves it and the splitting does not drop it at the start
// of a line. The cast is needed because 255 does not fit a signed char.
const std::string k255(1, static_cast<char>(255));

struct SplitCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;  // compared without trailing blanks
};

// A line breaks at the last blank that lets it fit: at width 20 the drive prompt stops after
// "the", since "DRIVE" would end in column 23. Blanks at the start of a line are dropped, as in
// the bad name case, and text that is all blanks still gives one line. A prompt of 39 characters
// padded to 80 gives a second, empty line at width 40.
std::vector<SplitCase> SplitCases() {
  // Six on each side of the 13 characters of "Press Any key" make 25, which fits the box width of
  // 26.
  const std::string six255 = Repeat(255, 6);
  return {
      {"fatal exit",
       std::string(kFatalExitText),
       30,
       {"Something is amiss! A file was", "not found or the Programmer",
        "has screwed up! Press ANY key", "to return to DOS!"}},
      {"first screen",
       "The configuration file required for this program was not found! Please make the "
       "appropraite choices as they are requested........" +
           std::string(21, ' ') + "(Esc Key to Quit - Any other key to Continue)",
       50,
       {"The configuration file required for this program",
        "was not found! Please make the appropraite choices", "as they are requested........",
        "(Esc Key to Quit - Any other key to Continue)"}},
      {"drive prompt",
       "Please select the DRIVE where the USER file is located.",
       20,
       {"Please select the", "DRIVE where the USER", "file is located."}},
      {"bad drive",
       "What are you, some kinda TWIT, you don't have a Drive \"Q\"!",
       35,
       {"What are you, some kinda TWIT, you", "don't have a Drive \"Q\"!"}},
      {"path prompt",
       Pad("Please enter the PATH to the USER file.", 80),
       40,
       {"Please enter the PATH to the USER file.", ""}},
      {"name prompt",
       Pad("Please enter the NAME of your USER file.", 80),
       40,
       {"Please enter the NAME of your USER file.", ""}},
      {"bad path, short",
       "No Subdirectory \\BBS\\DATA found!",
       40,
       {"No Subdirectory \\BBS\\DATA found!"}},
      {"bad name",
       "   No USER file by that name in \\BBS\\DATA Subdirectory!",
       30,
       {"No USER file by that name in", "\\BBS\\DATA Subdirectory!"}},
      {"approval",
       "From now on, this is WHERE I am going to look and WHAT I am going to look for...  Does "
       "it meet with your Approval?          ([ENTER] to Accept or [ESC] to Reject.)",
       40,
       {"From now on, this is WHERE I am going to", "look and WHAT I am going to look for...",
        "Does it meet with your Approval?", "([ENTER] to Accept or [ESC] to Reject.)"}},
      {"saving",
       Pad("Saving the Information you entered into the new Configuration File for future "
           "reference........",
           164),
       50,
       {"Saving the Information you entered into the new",
        "Configuration File for future reference........", ""}},
      {"erase confirmation",
       "You are about to ERASE the VX.CFG file!   You will have to CREATE a new one.        IF "
       "this is *NOT* what you want to do....  Press ESC - Any other Key will continue!",
       40,
       {"You are about to ERASE the VX.CFG file!", "You will have to CREATE a new one.",
        "IF this is *NOT* what you want to do....", "Press ESC - Any other Key will continue!"}},
      {"erase done", "Old Configuration file deleted!", 32, {"Old Configuration file deleted!"}},
      {"direction refused",
       "You CANNOT select A to Z or Z to A order Displays UNLESS the Sort Option is ON!  The 'S' "
       "must show!!  >>>>[F4 Key to change]<<<<",
       26,
       {"You CANNOT select A to Z", "or Z to A order Displays", "UNLESS the Sort Option is",
        "ON!  The 'S' must show!!", ">>>>[F4 Key to change]<<<<"}},
      {"confirm output OFF",
       "Output will be FIRST LAST Name order. Output will NOT be in SORTED order.   Output will "
       "be in NATURAL order.         IF this is *NOT* what you want...         Press ESC - Any "
       "other Key will continue!",
       40,
       {"Output will be FIRST LAST Name order.", "Output will NOT be in SORTED order.",
        "Output will be in NATURAL order.", "IF this is *NOT* what you want...",
        "Press ESC - Any other Key will continue!"}},
      {"confirm output ON",
       "Output will be LAST FIRST Name order. Output will be in SORTED order.       Output will "
       "be in 'Z' to 'A' order.      IF this is *NOT* what you want...         Press ESC - Any "
       "other Key will continue!",
       40,
       {"Output will be LAST FIRST Name order.", "Output will be in SORTED order.",
        "Output will be in 'Z' to 'A' order.", "IF this is *NOT* what you want...",
        "Press ESC - Any other Key will continue!"}},
      {"printer not ready",
       "The printer is NOT ready!  Correct the problem then  " + six255 + "Press Any key" + six255 +
           "  (ESC to Cancel and Return)",
       26,
       {"The printer is NOT ready!", "Correct the problem then", six255 + "Press Any key" + six255,
        "(ESC to Cancel and Return)"}},
      {"no user found",
       Repeat(255, 2) + "No User by that name found! All records have been checked! ",
       30,
       {Repeat(255, 2) + "No User by that name found!", "All records have been checked!"}},
      {"writing export",
       "Writing DELIMITED FILE - VX_DEL.TXT",
       30,
       {"Writing DELIMITED FILE -", "VX_DEL.TXT"}},
      {"only blanks", "     ", 20, {""}},
      {"remainder of width + 1 with a blank", "abcde fghij", 10, {"abcde", "fghij"}},
      {"leading code 255 kept", k255 + k255 + "indented", 20, {k255 + k255 + "indented"}},
  };
}

TEST(SplitMessageLines, BreaksTheProgramsTextsAsTheyAreShown) {
  for (const SplitCase& c : SplitCases()) {
    std::vector<std::string> got = SplitMessageLines(c.text, c.width);
    for (std::string& line : got) {
      // Measured before trimming, so trailing blanks count towards the width as well.
      EXPECT_LE(static_cast<int>(line.size()), c.width) << c.name;
      line = TrimRight(line);
    }
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

TEST(SplitMessageLines, LinesKeepTheirTrailingBlanks) {
  const auto lines = SplitMessageLines(
      "You are about to ERASE the VX.CFG file!   You will have to CREATE a new one.        IF "
      "this is *NOT* what you want to do....  Press ESC - Any other Key will continue!",
      40);
  // The first line is 39 characters and keeps one of the three blanks behind it; the second is 34
  // and keeps six of eight. Both are thus filled to 40, and the two blanks left over at each break
  // are dropped instead of indenting the next line.
  EXPECT_EQ(lines, (std::vector<std::string>{"You are about to ERASE the VX.CFG file! ",
                                             "You will have to CREATE a new one.      ",
                                             "IF this is *NOT* what you want to do....",
                                             "Press ESC - Any other Key will continue!"}));
  // A run of blanks reaching past a break gives one more, empty line.
  EXPECT_EQ(SplitMessageLines("You will have to CREATE a new one.        ", 40),
            (std::vector<std::string>{"You will have to CREATE a new one.      ", ""}));
}

// The path has 41 characters, more than either width, so there is no blank to break at and it has
// to be cut inside the word.
TEST(SplitMessageLines, WordsLongerThanTheWidthLoseNoCharacter) {
  // A directory path with no blank, longer than the box is wide.
  const std::string path = "\\" + std::string(40, 'D');
  for (int width : {30, 40}) {
    const std::string text = "No Subdirectory " + path + " found!";
    const auto lines = SplitMessageLines(text, width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), width);
      joined += line;
    }
    // Blanks may vanish at a break, so both sides are compared without them; any other lost or
    // doubled character shows up.
    std::string expected;
    for (char ch : text)
      if (ch != ' ') expected.push_back(ch);
    std::string gotNoBlanks;
    for (char ch : joined)
      if (ch != ' ') gotNoBlanks.push_back(ch);
    EXPECT_EQ(gotNoBlanks, expected) << "width " << width;
    // The 61 characters that are not blanks need at least three lines at width 30 and two at width
    // 40. The limit rules out a split that leaves many short lines.
    EXPECT_LE(lines.size(), 4u);
  }
  // A word exactly the width fits one line; one more character spills.
  EXPECT_EQ(SplitMessageLines(std::string(10, 'x'), 10),
            (std::vector<std::string>{std::string(10, 'x')}));
  EXPECT_EQ(SplitMessageLines(std::string(11, 'x'), 10),
            (std::vector<std::string>{std::string(10, 'x'), "x"}));
}

// The box is four columns wider than its text: a frame column and an inner blank on each side. The
// left column equals 38 less half the width, rounded down, and the right one is left + width + 3.
// Width 35 gives 38 - 17 = 21 and 21 + 35 + 3 = 59.
TEST(MessageBoxGeometry, LeftAndRightColumnsForEveryWidthInUse) {
  const std::vector<std::array<int, 3>> cases = {{20, 28, 51}, {26, 25, 54}, {30, 23, 56},
                                                 {32, 22, 57}, {35, 21, 59}, {40, 18, 61},
                                                 {50, 13, 66}, {66, 5, 74},  {72, 2, 77}};
  for (const auto& [width, left, right] : cases) {
    EXPECT_EQ(MessageBoxLeft(width), left) << width;
    EXPECT_EQ(MessageBoxRight(width), right) << width;
  }
}

// The asked row is kept if the box ends by row 25. One text line needs rows 22 to 25 at the latest
// and two lines need 21 to 25, hence the tops 22 and 21. The 30 lines would need 33 rows, so the
// top stops at 1.
TEST(MessageBoxGeometry, ABoxThatWouldRunOffTheScreenIsRaisedUntilItFits) {
  struct Case {
    std::string text;
    int width, row, top;
  };
  // One line takes four rows with the shadow, two lines five.
  const std::string one = "File not found", two = "Insufficient number of elements";
  const std::vector<Case> cases = {
      {one, 20, 1, 1},
      {one, 20, 4, 4},
      {one, 20, 22, 22},
      {one, 20, 23, 22},
      {one, 20, 24, 22},
      {one, 20, 25, 22},
      {two, 20, 21, 21},
      {two, 20, 22, 21},
      {two, 20, 25, 21},
      {two, 40, 25, 22},                      // one line at width 40
      {std::string(30 * 20, 'x'), 20, 5, 1},  // 30 lines: never above row 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageBoxTopThatFits(c.text, c.width, c.row), c.top)
        << c.text.substr(0, 20) << " at width " << c.width << " from row " << c.row;
}

class MessageBoxTest : public ProgramTest {
 protected:
  // The drawing tests see 49 as the colour of the frame and the inner blanks, and 48 as the colour
  // of the text.
  ColourScheme scheme{7, 49, 48, 31};
};

TEST_F(MessageBoxTest, PathPromptBoxFrameTextShadowAndCursor) {
  FillScreen();
  const ScreenImage before = Screen();
  SetColours(3, 5);
  // Row 5 becomes the top frame. Column 70 has no influence: the box still starts in column 18, as
  // its width of 40 demands.
  SetCursor(5, 70);
  MessageBox(Pad("Please enter the PATH to the USER file.", 80), 40, scheme);

  EXPECT_EQ(ScreenText(5, 18, 44), "\xC9" + Repeat(205, 42) + "\xBB");
  EXPECT_EQ(ScreenText(6, 18, 44),
            "\xBA " + Pad("Please enter the PATH to the USER file.", 41) + "\xBA");
  EXPECT_EQ(ScreenText(7, 18, 44), "\xBA" + std::string(42, ' ') + "\xBA");
  EXPECT_EQ(ScreenText(8, 18, 44), "\xC8" + Repeat(205, 42) + "\xBC");
  EXPECT_EQ(ScreenAttr(5, 18), 49);
  EXPECT_EQ(ScreenAttr(6, 19), 49);  // inner blank
  EXPECT_EQ(ScreenAttr(6, 20), 48);  // text
  EXPECT_EQ(ScreenAttr(6, 59), 48);  // the line's own trailing blank
  EXPECT_EQ(ScreenAttr(6, 60), 49);  // beyond the 40 text columns
  EXPECT_EQ(ScreenAttr(7, 20), 49);  // the empty line keeps the frame colour
  // The shadow lies one row down and two columns to the right of the box: columns 62 and 63 beside
  // rows 6 to 8, then row 9 from column 20 to 63. It changes the attribute to 8 and leaves the
  // characters readable.
  for (int r = 6; r <= 8; ++r)
    for (int c : {62, 63}) {
      EXPECT_EQ(ScreenAttr(r, c), 8) << r << "," << c;
      EXPECT_EQ(Screen().at(r, c).ch, before.at(r, c).ch);  // characters kept
    }
  for (int c = 20; c <= 63; ++c) EXPECT_EQ(ScreenAttr(9, c), 8) << c;
  EXPECT_EQ(Screen().at(9, 19), before.at(9, 19));
  EXPECT_EQ(Screen().at(5, 62), before.at(5, 62));  // no shadow beside the top frame
  EXPECT_EQ(Screen().at(10, 20), before.at(10, 20));
  // The cursor ends on the lower left corner of the frame, three rows below the top for these two
  // text lines.
  EXPECT_EQ(CursorRow(), 8);
  EXPECT_EQ(CursorColumn(), 18);
  EXPECT_EQ(TeletypeAttribute(), MakeAttribute(3, 5));  // teletype colours untouched
}

TEST_F(MessageBoxTest, ClosingRestoresTheWholeBandAndOnlyOnce) {
  FillScreen();
  const ScreenImage before = Screen();
  SetCursor(5, 1);
  MessageBox("Hello there", 20, scheme);
  EXPECT_TRUE(MessageBoxOpen());
  SetCursor(20, 7);
  // Width 0 closes the open box instead of drawing one. The cursor was moved beforehand to show
  // that closing takes its row from the saved band and not from the cursor.
  MessageBox("", 0, scheme);
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_FALSE(MessageBoxOpen());
  EXPECT_EQ(CursorRow(), 20);  // closing does not move the cursor
  EXPECT_EQ(CursorColumn(), 7);

  // A second close changes nothing, even after the screen changed.
  PrintAt("changed", 7, 5, 30);
  const ScreenImage changed = Screen();
  MessageBox("", 0, scheme);
  EXPECT_EQ(Screen().cells, changed.cells);
}

TEST_F(MessageBoxTest, OneBandOpeningBoxBOverAKeepsAOnScreen) {
  FillScreen();
  const ScreenImage original = Screen();
  SetCursor(4, 1);
  MessageBox("Box A is here on the screen", 40, scheme);
  const ScreenImage withA = Screen();
  // Box A covers rows 4 to 7 with its shadow and box B rows 13 to 16. As they do not overlap,
  // restoring the wrong band would be seen at once.
  SetCursor(13, 1);
  MessageBox("Box B", 20, scheme);
  MessageBox("", 0, scheme);
  EXPECT_EQ(Screen().cells, withA.cells);
  MessageBox("", 0, scheme);
  EXPECT_EQ(Screen().cells, withA.cells);  // A stays: its band was replaced
  EXPECT_NE(Screen().cells, original.cells);
}

// From row 21 the two lines fill rows 22 and 23, the frame closes in row 24 and the shadow takes
// row 25, the last one. The text starts in column 25, two to the right of the frame.
TEST_F(MessageBoxTest, LeadingCode255ShowsAsCellsOfItsOwn) {
  SetCursor(21, 1);
  MessageBox(Repeat(255, 2) + "No User by that name found! All records have been checked! ", 30,
             scheme);
  EXPECT_EQ(ScreenText(22, 25, 29), Repeat(255, 2) + "No User by that name found!");
  EXPECT_EQ(ScreenText(23, 25, 30), "All records have been checked!");
  EXPECT_EQ(ScreenText(24, 23, 1), "\xC8");
}

TEST_F(MessageBoxTest, ABoxTooTallOrTooWideIsClippedToTheScreen) {
  FillScreen();
  SetCursor(20, 1);
  // 10 lines from row 20: rows past 25 are not drawn, nothing breaks.
  std::string text;
  // Each piece is 21 characters: 20 fill a line and the last blank is dropped at the break. This
  // gives exactly ten lines, of which rows 21 to 25 can show the first five.
  for (int i = 0; i < 10; ++i) text += "line" + std::to_string(i) + std::string(16, ' ');
  MessageBox(text, 20, scheme);
  EXPECT_EQ(ScreenText(21, 30, 5), "line0");
  EXPECT_EQ(ScreenText(25, 30, 5), "line4");
  // The lower frame would be in row 31, so the cursor is kept in the last row. MessageBox does not
  // raise the box itself; callers that want that ask MessageBoxTopThatFits first.
  EXPECT_EQ(CursorRow(), 25);
  MessageBox("", 0, scheme);

  SetCursor(2, 1);
  MessageBox(std::string(90, 'w'), 90, scheme);  // wider than the screen
  // Both edges of the row hold text, so the frame and the surplus characters fall outside the
  // screen and do not wrap into other rows.
  EXPECT_EQ(Screen().at(3, 1).ch, 'w');
  EXPECT_EQ(Screen().at(3, 80).ch, 'w');
  EXPECT_GE(CursorColumn(), 1);
}

}  // namespace
}  // namespace vx::test
