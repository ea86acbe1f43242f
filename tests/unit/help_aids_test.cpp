/*
 * These tests run the help picture and the help text viewer against a scripted terminal and a
 * clock counted in ticks. Keys are queued first, some with the tick at which they arrive, and then
 * one call into the program plays them through. What is visible only while help is open gets
 * caught by a hot key handler that copies the screen in the middle of that call; what must come
 * back is compared with a copy taken before it. The two HelpData tests at the end use no fixture
 * and read the real data files from disk.
 */
#include "shell/help_aids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "shell/hot_keys.h"
#include "temp_drive.h"
#include "ui/field_editor.h"

namespace vx::test {
namespace {

Key X(int scanCode) { return ExtendedKey(scanCode); }

// Binary mode keeps CR LF pairs and zero bytes as they are on disk. A file that can't be opened
// gives an empty string, which the size checks in the callers then reject.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A VX172B.001: the header with `length` in its length field, then `data`.
std::string ImageFile(int length, const std::string& data) {
  // The braced list gives a string of exactly seven bytes, where a plain literal would end at the
  // first zero. The length is stored low byte first: 4000 is 0x0FA0, so the last two bytes are A0
  // 0F.
  std::string file = {'\xFD',
                      '\x00',
                      '\xB8',
                      '\x00',
                      '\x00',
                      static_cast<char>(length & 0xFF),
                      static_cast<char>(length >> 8)};
  return file + data;
}
// A row of a saved screen as text.
std::string RowOf(const ScreenImage& screen, int row) {
  std::string text;
  // Screen columns count from 1 and the text from 0, so substr(10, 68) of a row is columns 11 to
  // 78.
  for (int col = 1; col <= kScreenColumns; ++col)
    text.push_back(static_cast<char>(screen.at(row, col).ch));
  return text;
}

// 2000 cells of one character and attribute.
std::string Uniform(char ch, char attr) {
  std::string data;
  // The character comes before its attribute, as in the picture file, so 25 rows of 80 cells make
  // 4000 bytes.
  for (int i = 0; i < 2000; ++i) data += std::string{ch, attr};
  return data;
}

class HelpAidsTest : public ProgramTest {
 protected:
  // Tests that loop over cases call this again for each case. Clearing the photographs lets every
  // case expect exactly one, while files already written to the drive stay there for the next
  // case.
  void SetUp() override {
    ProgramTest::SetUp();
    snaps.clear();
  }
  // Photographs the screen whenever `key` is pressed (it must be on).
  void SnapOn(HotKey key) {
    // The handler runs inside the call under test and stores a copy, so later drawing doesn't
    // alter it.
    SetHotKeyHandler(key, [this] { snaps.push_back(Screen()); });
  }

  TempDrive drive;
  std::vector<ScreenImage> snaps;
};

TEST_F(HelpAidsTest, ExplodeImageGrowsTwelveRectanglesThenFillsTheScreen) {
  const std::vector<Cell> image(2000, Cell{'#', 0x4E});
  SnapOn(HotKey::F10);
  // One F10 for each tick from 1 to 12 means that photograph i shows the rectangle drawn by tick i
  // + 1.
  for (Tick t = 1; t <= 12; ++t) terminal.Type(X(scan::F10), t);  // one photograph a tick
  ExplodeImage(1, 1, 25, 80, image, 0);
  EXPECT_EQ(clock.Ticks(), 12);
  ASSERT_EQ(snaps.size(), 12u);
  // The left edges follow the top row times 10/3, rounded: row 12 gives 40, row 11 gives 36.7 and
  // so 37, row 1 gives 3. The rectangles therefore keep the proportions of the screen while they
  // grow.
  const int columns[12] = {40, 37, 33, 30, 27, 23, 20, 17, 13, 10, 7, 3};
  for (int i = 0; i < 12; ++i) {
    // The first photograph has r = 12 and c = 40, a single cell at row 12, column 40. The last has
    // r = 1 and c = 3, which is rows 1 to 23 and columns 3 to 77.
    const int r = 12 - i, c = columns[i];
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        const bool inside = row >= r && row <= 24 - r && col >= c && col <= 80 - c;
        ASSERT_EQ(snaps[static_cast<std::size_t>(i)].at(row, col).ch == '#', inside)
            << "rectangle " << i + 1 << " at " << row << "," << col;
      }
  }
  // The twelfth rectangle still leaves a border uncovered, so this checks the last step, which
  // fills all 25 rows and 80 columns.
  for (const Cell& cell : Screen().cells) ASSERT_EQ(cell, (Cell{'#', 0x4E}));
}

TEST_F(HelpAidsTest, LoadHelpImageReadsWhatTheLengthFieldSaysIntoTheBuffer) {
  std::string data;
  // The bytes run from 1 to 251 and never hold 0, so a loaded byte can't be taken for an untouched
  // one. There are 4100 of them, more than the 4016 the buffer takes, so the cut case really has
  // something to cut.
  for (int i = 0; i < 4100; ++i) data.push_back(static_cast<char>(i % 251 + 1));
  struct Case {
    std::string file;
    int loaded;  // data bytes expected in the buffer
    int error;
  };
  const std::vector<Case> cases = {
      {ImageFile(4000, data.substr(0, 4000)), 4000, 0},
      {ImageFile(4000, data.substr(0, 100)), 100, 0},  // short: the rest stays black
      {ImageFile(65535, data), 4016, 0},               // cut to the buffer
      {ImageFile(10, data.substr(0, 4000)), 10, 0},    // the length field rules
      {ImageFile(4000, ""), 0, 0},
      {std::string("\xFD\x00\xB8", 3), 0, 62},  // no whole header
  };
  for (const Case& c : cases) {
    drive.Write("VX172B.001", c.file);
    // A new, empty vector for each case shows that LoadHelpImage sizes the buffer itself, also
    // when the header can't be read.
    std::vector<Cell> image;
    LoadHelpImage(image);
    EXPECT_EQ(FileErrorNumber, c.error) << c.loaded;
    ASSERT_EQ(image.size(), 2008u);
    for (int i = 0; i < 4016; ++i) {
      // Two file bytes make one cell: even offsets are characters, odd ones attributes. With 100
      // bytes loaded, byte 99 is the attribute of cell 49, and from byte 100, the character of
      // cell 50, everything must be 0.
      const Cell& cell = image[static_cast<std::size_t>(i / 2)];
      const int byte = i % 2 ? cell.attr : cell.ch;
      ASSERT_EQ(byte,
                i < c.loaded ? static_cast<unsigned char>(data[static_cast<std::size_t>(i)]) : 0)
          << "case " << c.loaded << ", byte " << i;
    }
  }
}

TEST_F(HelpAidsTest, RowTwentyThreeShowsTheUserFileAndTheOptions) {
  drive.Write("VX172B.001", ImageFile(4000, Uniform('.', 0x17)));
  struct Case {
    std::string spec, nameOrder, sort, direction;
    std::string row23;  // columns 11..78 as the help screen shows them
  };
  const std::string dots = Repeat('.', 80);
  // Builds the expected text from column 11 on, so an index here is the column less 11: 53, 59 and
  // 65 are columns 64, 70 and 76. Each value has a blank on both sides, and the dots between them
  // are the picture showing through.
  auto Row = [&](const std::string& spec, char order, char sort, char direction) {
    std::string row = dots.substr(10, 68);
    const std::string field = " " + spec + " ";
    row.replace(0, field.size(), field);
    row.replace(53, 3, std::string{' ', order, ' '});
    row.replace(59, 3, std::string{' ', sort, ' '});
    row.replace(65, 3, std::string{' ', direction, ' '});
    return row;
  };
  // An empty option must look the same as "OFF", which the first two rows check with equal
  // expected text. In the PC character set 1A and 1B are the arrows right and left, 19 and 18 the
  // arrows down and up.
  const std::vector<Case> cases = {
      {"C:\\BBS\\USERS", "", "", "", Row("C:\\BBS\\USERS", '\x1A', 'N', '\x19')},
      {"C:\\BBS\\USERS", "OFF", "OFF", "OFF", Row("C:\\BBS\\USERS", '\x1A', 'N', '\x19')},
      {"D:\\USERS", "ON", "ON", "ON", Row("D:\\USERS", '\x1B', 'S', '\x18')},
      {"", "", "", "", Row("", '\x1A', 'N', '\x19')},  // before any configuration
  };
  for (const Case& c : cases) {
    SetUp();
    program.UserFileSpec = c.spec;
    program.Options = {c.nameOrder, c.sort, c.direction};
    SnapOn(HotKey::F10);
    // Tick 20 lies after the picture has finished opening, so the photograph shows row 23
    // complete. The x one tick later ends the wait.
    terminal.Type(X(scan::F10), 20);
    terminal.Type(CharKey('x'), 21);
    ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme);
    ASSERT_EQ(snaps.size(), 1u);
    const ScreenImage& shown = snaps[0];
    EXPECT_EQ(RowOf(shown, 23).substr(10, 68), c.row23) << c.spec;
    // The field is the file name with a blank on each side. The 12 characters of C:\BBS\USERS end
    // it at column 24; an empty name still writes two blanks, in columns 11 and 12.
    const int fieldEnd = 10 + static_cast<int>(c.spec.size()) + 2;
    for (int col = 11; col <= 78; ++col) {
      const bool written =
          col <= fieldEnd || (col >= 64 && col <= 66) || (col >= 70 && col <= 72) || col >= 76;
      EXPECT_EQ(shown.at(23, col).attr, written ? 32 : 0x17) << c.spec << " column " << col;
    }
    EXPECT_EQ(shown.at(22, 40), (Cell{'.', 0x17}));
    // Showing the screen also stores the default: an empty name order has become "OFF" in the
    // options themselves.
    if (c.nameOrder.empty()) {
      EXPECT_EQ(program.Options.NameOrderOption, "OFF");
    }
  }
}

TEST_F(HelpAidsTest, TheHelpScreenGivesBackScreenCursorAndSwitchesF3ToF5On) {
  drive.Write("VX172B.001", ImageFile(4000, Uniform('.', 0x17)));
  FillScreen();
  SetCursor(7, 9, true, 3, 7);
  const ScreenImage before = Screen();
  SwitchOptionKeys(false);  // a tool had switched them off
  std::vector<HotKeyState> during;
  // The states have to be read from inside a handler, since by the time ShowHelpScreen returns the
  // three keys are switched on again.
  SetHotKeyHandler(HotKey::F10, [&] {
    during = {HotKeyStateOf(HotKey::F3), HotKeyStateOf(HotKey::F4), HotKeyStateOf(HotKey::F5)};
  });
  terminal.Type(CharKey('a'), 5);  // typed while the picture opens: thrown away
  terminal.Type(X(scan::F10), 20);
  terminal.Type(CharKey('b'), 21);  // ends the wait
  terminal.Type(CharKey('c'), 21);  // flushed with it
  ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme);
  // Tick 21 shows that b ended the wait. Had the a from tick 5 been kept, the picture would have
  // closed before F10 arrived and the list of states would be empty.
  EXPECT_EQ(clock.Ticks(), 21);
  EXPECT_EQ(during, std::vector<HotKeyState>(3, HotKeyState::Off));
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_EQ(Screen().cursor, before.cursor);
  EXPECT_EQ(KeysBuffered(), 0);
  // They end up on although they were off before the call, so the help screen sets this state and
  // doesn't restore the one it found.
  for (HotKey key : {HotKey::F3, HotKey::F4, HotKey::F5})
    EXPECT_EQ(HotKeyStateOf(key), HotKeyState::On);
}

// No picture is written to the drive here. The failure path ends in an exception, which lets the
// test look at the screen that is left behind.
TEST_F(HelpAidsTest, AMissingHelpPictureEndsTheProgramThroughTheFailureSequence) {
  terminal.Type(CharKey('x'));  // the key FatalExit waits for
  SetCursor(3, 1);
  EXPECT_THROW(ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme), ProgramEnd);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  // The error box of width 20 opened at the cursor row, and stays.
  EXPECT_EQ(ScreenText(4, 30, 14), "File not found");
  // An empty script proves that the key was really waited for and taken before the program ended.
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(HelpAidsTest, AMissingHelpPictureFromTheMenuRowShowsTheWholeErrorText) {
  // F1 at the main menu: the cursor is on row 25, where only the box's top
  // frame would fit; the box goes up to rows 22-24 and its shadow to row 25.
  FillScreen();
  const ScreenImage before = Screen();
  TypeInTurn({CharKey('x')});  // the key FatalExit waits for
  SetCursor(25, 1);
  EXPECT_THROW(ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme), ProgramEnd);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  // The frame is 24 columns wide, 28 to 51: two corners and 22 line characters. The row below fits
  // the same 22 with a blank, the 14 letters of the message and seven more blanks.
  EXPECT_EQ(ScreenText(22, 28, 24), "\xC9" + std::string(22, '\xCD') + "\xBB");
  EXPECT_EQ(ScreenText(23, 28, 24), "\xBA File not found       \xBA");
  EXPECT_EQ(ScreenText(24, 28, 24), "\xC8" + std::string(22, '\xCD') + "\xBC");
  EXPECT_EQ(Screen().at(25, 40).attr, 8);  // the shadow
  EXPECT_EQ(Screen().at(25, 40).ch, before.at(25, 40).ch);
  // Row 21 lies just above the moved box and must be untouched.
  EXPECT_EQ(RowOf(Screen(), 21), RowOf(before, 21));
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(HelpAidsTest, F1DuringTheHelpScreenOpensItAgainAfterTheClosingKey) {
  drive.Write("VX172B.001", ImageFile(4000, Uniform('.', 0x17)));
  ArmHotKeys(program);
  int opened = 0;
  // This comes after ArmHotKeys so that the counting handler replaces the one installed there for
  // F1.
  SetHotKeyHandler(HotKey::F1, [&] {
    ++opened;
    ShowHelpScreen(program.Options, program.UserFileSpec, program.Scheme);
  });
  FillScreen();
  const ScreenImage before = Screen();
  terminal.Type(X(scan::F1), 1);
  terminal.Type(X(scan::ShiftF1), 20);  // held: remembered, the picture stays
  terminal.Type(CharKey('a'), 21);      // closes it; it opens once more at once
  terminal.Type(CharKey('b'), 40);      // closes the second
  terminal.Type(CharKey('c'), 50);
  // Both help screens run inside this one call. The a and the b are used up closing them, so c is
  // the first key left for the caller.
  EXPECT_EQ(PollKey(), CharKey('c'));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(Screen().cells, before.cells);
}

TEST_F(HelpAidsTest, F3ClosesTheHelpScreenWithoutChangingTheNameOrder) {
  drive.Write("VX172B.001", ImageFile(4000, Uniform('.', 0x17)));
  ArmHotKeys(program);
  ToggleNameOrder(program.Options);  // "OFF"; another toggle would write "ON"
  terminal.Type(X(scan::F1), 1);
  // F3 is switched off while the picture is shown, so it counts as an ordinary key that ends the
  // wait, and its toggle doesn't run.
  terminal.Type(X(scan::F3), 20);
  terminal.Type(CharKey('c'), 30);
  EXPECT_EQ(PollKey(), CharKey('c'));
  EXPECT_EQ(program.Options.NameOrderOption, "OFF");
  EXPECT_EQ(HotKeyStateOf(HotKey::F3), HotKeyState::On);
}

TEST_F(HelpAidsTest, TheHelpTextShowsItsHintAndTheViewerFrame) {
  drive.Write("VX_HELP.TXT", "First help line\r\nSecond\r\n");
  struct Case {
    bool colourMode;
    int colour;
  };
  for (const Case& c : std::vector<Case>{{true, 111}, {false, 112}}) {
    SetUp();
    program.Scheme.ColourMode = c.colourMode;
    FillScreen();
    SetColours(14, 1);
    SetCursor(12, 30, true);
    const ScreenImage before = Screen();
    SnapOn(HotKey::F1);
    // F1 takes the photograph while the viewer is open, then Esc leaves it. Without the Esc the
    // viewer would go on asking for keys.
    TypeInTurn({X(scan::F1), CharKey(27)});
    ShowHelpText(program.Scheme);
    ASSERT_EQ(snaps.size(), 1u);
    const ScreenImage& shown = snaps[0];
    const std::string hint = RowOf(shown, 25);
    std::string expected = kHelpTextHint;
    // The hint is padded with blanks to 79 columns, which leaves column 80 of the last row as it
    // was.
    expected.resize(79, ' ');
    EXPECT_EQ(hint.substr(0, 79), expected);
    EXPECT_EQ(shown.at(25, 80), before.at(25, 80));
    // The hint uses the colours set before the call: foreground 14 on background 1 is 1 * 16 + 14,
    // or 0x1E.
    EXPECT_EQ(shown.at(25, 1).attr, 0x1E);
    // The frame: rows 4-20, columns 4-77.
    EXPECT_EQ(shown.at(4, 4), (Cell{201, static_cast<std::uint8_t>(c.colour)}));
    EXPECT_EQ(shown.at(4, 77), (Cell{187, static_cast<std::uint8_t>(c.colour)}));
    EXPECT_EQ(shown.at(20, 4), (Cell{200, static_cast<std::uint8_t>(c.colour)}));
    EXPECT_EQ(shown.at(20, 77), (Cell{188, static_cast<std::uint8_t>(c.colour)}));
    EXPECT_EQ(shown.at(21, 4), before.at(21, 4));
    EXPECT_EQ(shown.at(5, 5).ch, 'F');
    EXPECT_EQ(shown.at(5, 5).attr, c.colour);
    EXPECT_EQ(RowOf(shown, 4).substr(31, 15), "[ VX_HELP.TXT ]");
    EXPECT_EQ(Screen().cells, before.cells);
    EXPECT_EQ(Screen().cursor, before.cursor);
  }
}

// Unlike a missing picture, a missing text doesn't end the program. The call returns normally,
// with the option keys switched on as after a real viewing.
TEST_F(HelpAidsTest, AMissingHelpTextGivesTheScreenBackAtOnce) {
  FillScreen();
  SetCursor(12, 30, true);
  const ScreenImage before = Screen();
  SwitchOptionKeys(false);
  ShowHelpText(program.Scheme);  // no key is typed: a key wait would throw
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_EQ(Screen().cursor, before.cursor);
  EXPECT_EQ(HotKeyStateOf(HotKey::F4), HotKeyState::On);
}

TEST_F(HelpAidsTest, F10DuringAFieldEditReturnsToTheIntactField) {
  drive.Write("VX_HELP.TXT", "Help\r\n");
  ArmHotKeys(program);
  FillScreen();
  SetColours(15, 0);
  SetCursor(12, 21);
  const ScreenImage before = Screen();
  // The Down and the Esc belong to the viewer that F10 opens. If the Esc reached the field, the
  // loop below would stop with code 27 and the text "AB".
  TypeInTurn({CharKey('A'), CharKey('B'), X(scan::F10), X(scan::Down), CharKey(27), CharKey('C'),
              CharKey(13)});
  std::string text;
  int code = 0;
  // FieldEditor may return with other codes, so it is called again with the same text until Enter
  // or Esc ends the edit.
  do FieldEditor(text, 21, 40, code);
  while (code != 13 && code != 27);
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(code, 13);
  EXPECT_EQ(ScreenText(12, 21, 20), "ABC" + std::string(17, ' '));
  for (int r = 1; r <= 25; ++r) {
    if (r == 12) continue;  // the field's row
    EXPECT_EQ(ScreenText(r), RowOf(before, r)) << r;
  }
  EXPECT_TRUE(Screen().cursor.visible);
  EXPECT_EQ(Screen().cursor.row, 12);
}

TEST(HelpData, TheHelpTextHasCrLfLinesOfAtMost72Columns) {
  const std::string text = ReadWhole(VX_DATA_SOURCE_DIR "/VX_HELP.TXT");
  ASSERT_GT(text.size(), 1000u);
  int lines = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "the last line has no CR LF";
    const std::string line = text.substr(start, end - start);
    ++lines;
    std::size_t width = 0;
    for (char ch : line) {
      // A CR or LF standing alone is below 32 and fails here, since only the pair ends a line.
      ASSERT_TRUE(ch == '\t' || static_cast<unsigned char>(ch) >= 32) << "line " << lines;
      // A tab moves to the next multiple of 8: from width 5 to 8, from 8 to 16. The limit of 72 is
      // the space inside the viewer's frame, columns 5 to 76.
      width = ch == '\t' ? width + 8 - width % 8 : width + 1;
    }
    EXPECT_LE(width, 72u) << "line " << lines << ": " << line;
    start = end + 2;
  }
  EXPECT_LT(lines, 16383);
  for (const char* topic :
       {"Find/View One User", "Display All Users", "Print All Users to LPT", "Change Config File",
        "Create Delimited File", "QUIT", "F1", "F3", "F4", "F5", "F10", "VX.CFG", "VX_DEL.TXT",
        "VX_DRIVES", "VX_PRINTER", "VX_SOUND", "NO_COLOR", "cups:", "file:"})
    EXPECT_NE(text.find(topic), std::string::npos) << topic;
}

TEST(HelpData, TheGeneratedHelpPictureHasItsHeaderAndLabelledRow23) {
  const std::string file = ReadWhole(VX_DATA_BUILD_DIR "/VX172B.001");
  // Seven header bytes and 4000 bytes of cells. The header's length field, A0 0F, states the same
  // 4000.
  ASSERT_EQ(file.size(), 4007u);
  EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  // Reads characters and skips attributes. Row 23, column 2 is cell 22 * 80 + 1 = 1761, at byte 7
  // + 3522 = 3529.
  auto text = [&](int row, int col, int len) {
    std::string out;
    for (int i = 0; i < len; ++i)
      out.push_back(file[static_cast<std::size_t>(7 + ((row - 1) * 80 + col - 1 + i) * 2)]);
    return out;
  };
  // The labels must end right before the places that ShowHelpScreen fills in: this one in column
  // 10, the next three in columns 63, 69 and 75, ahead of the values at 11, 64, 70 and 76.
  EXPECT_EQ(text(23, 2, 9), "USERFILE:");
  EXPECT_EQ(text(23, 61, 3), "F3:");
  EXPECT_EQ(text(23, 67, 3), "F4:");
  EXPECT_EQ(text(23, 73, 3), "F5:");
}

}  // namespace
}  // namespace vx::test
