/*
 * Checks the user detail form from two sides: the fixed text with its frames and labels, and the
 * values ShowUserDetail prints into the boxes. The text is first cut into lines and compared cell
 * by cell, then shown through MessageBox to prove that the places in the field table are boxes of
 * the form. For the values, records are filled byte by byte and shown on a patterned screen
 * without the form, so that a cell written by mistake no longer matches the pattern. The row and
 * column numbers of both halves are the same screen positions, which ties the values to the form.
 */
#include "tools/user_detail_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixture.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "userfile/user_fields.h"

namespace vx::test {
namespace {

using namespace std::string_literals;

// The character written "\xBA" in the screen checks below. Comparisons go through unsigned char,
// because a plain char with this value is negative where char is signed and would never equal 186.
constexpr unsigned char kSide = 186;

// The form text cut back into its 19 lines, the three blanks after each
// checked on the way.
std::vector<std::string> FormLines() {
  const std::string text = UserDetailFormText();
  // The expectations here are EXPECTs because Google Test's ASSERT forms work only in functions
  // that return void. If the text is far too short, substr throws and the test fails that way.
  EXPECT_EQ(text.size(), 19u * 67u);
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < 19; ++k) {
    EXPECT_EQ(text.substr(k * 67 + 64, 3), "   ") << "line " << k + 1;
    lines.push_back(text.substr(k * 67, 64));
  }
  return lines;
}

bool IsSide(const std::string& line, std::size_t i) {
  return static_cast<unsigned char>(line[i]) == kSide;
}

TEST(UserDetailForm, FrameLinesJoinTheSidesOfTheLabelLines) {
  // On a frame line every cell is the joint that the sides above and below
  // call for, so a miscounted run shows as a wrong joint.
  const std::vector<std::string> lines = FormLines();
  // Even indexes are frame lines and odd ones label lines, so the step of 2 visits the ten frame
  // lines.
  for (std::size_t k = 0; k < 19; k += 2) {
    // The first and the last line end in corners, the eight between them in joints that branch
    // inwards.
    const unsigned char left = k == 0 ? 201 : k == 18 ? 200 : 204;
    const unsigned char right = k == 0 ? 187 : k == 18 ? 188 : 185;
    EXPECT_EQ(static_cast<unsigned char>(lines[k][0]), left) << "line " << k + 1;
    EXPECT_EQ(static_cast<unsigned char>(lines[k][63]), right) << "line " << k + 1;
    for (std::size_t i = 1; i < 63; ++i) {
      // The tests on k come first and keep the index inside the list: the top line has nothing
      // above it, the bottom line nothing below.
      const bool up = k > 0 && IsSide(lines[k - 1], i);
      const bool down = k < 18 && IsSide(lines[k + 1], i);
      const unsigned char want = up && down ? 206 : down ? 203 : up ? 202 : 205;
      EXPECT_EQ(static_cast<unsigned char>(lines[k][i]), want)
          << "line " << k + 1 << " character " << i + 1;
    }
  }
}

TEST(UserDetailForm, LabelLinesHoldTheLabelsAndTheirBoxes) {
  // Each label line split at its sides: labels and blank boxes in turn.
  const std::vector<std::vector<std::string>> cells = {
      {" Users Name ", Repeat(' ', 33), " Number ", Repeat(' ', 6)},
      {" City/State ", Repeat(' ', 24), " Passwrd", Repeat(' ', 15)},
      {" Sub Date   ", Repeat(' ', 10), " Last Call ", Repeat(' ', 10), "  Calls ", Repeat(' ', 6)},
      {" Sec Level  ", Repeat(' ', 10), " Protocol  ", Repeat(' ', 10), " Graphic", Repeat(' ', 6)},
      {" Number DLs ", Repeat(' ', 6), " Number ULs   ", Repeat(' ', 6), " Bullet Check",
       Repeat(' ', 6)},
      {" Echo On    ", Repeat(' ', 6), " Prompt Bell  ", Repeat(' ', 6), " Upper/Lower ",
       Repeat(' ', 6)},
      {" Expert     ", Repeat(' ', 6), " Line Feeds   ", Repeat(' ', 6), " Ques Answer ",
       Repeat(' ', 6)},
      {" Margin     ", Repeat(' ', 6), " Mail Waiting ", Repeat(' ', 6), " TurboKey    ",
       Repeat(' ', 6)},
      {" HiLite     ", Repeat(' ', 6), " A Download   ", Repeat(' ', 6), " Nulls       ",
       Repeat(' ', 6)},
  };
  const std::vector<std::string> lines = FormLines();
  for (std::size_t j = 0; j < cells.size(); ++j) {
    // Starts with the left side, and each cell then adds its own closing side. For the first row
    // that is 12 + 33 + 8 + 6 characters and 5 sides, the 64 of a form line.
    std::string want(1, static_cast<char>(kSide));
    for (const std::string& cell : cells[j]) want += cell + static_cast<char>(kSide);
    EXPECT_EQ(lines[2 * j + 1], want) << "line " << 2 * j + 2;
  }
}

class UserDetailFormTest : public ProgramTest {};

TEST_F(UserDetailFormTest, InABoxOfWidth66FromRow2EachLineHasARowOfItsOwn) {
  const std::vector<std::string> lines = FormLines();
  SetCursor(2, 3);
  // The 66 text columns are 7 to 72. A form line with its three blanks is 67 characters, one more
  // than that, and the next line still starts on a new row at column 7.
  MessageBox(UserDetailFormText(), 66, ColourScheme{});
  for (int k = 1; k <= 19; ++k) EXPECT_EQ(ScreenText(k + 2, 7, 64), lines[k - 1]) << "line " << k;
  // The box: frame on rows 2 and 22 and columns 5 and 74, blanks between
  // frame and form, the shadow beyond.
  EXPECT_EQ(ScreenText(2, 5, 70), "\xC9" + Repeat(205, 68) + "\xBB");
  EXPECT_EQ(ScreenText(22, 5, 70), "\xC8" + Repeat(205, 68) + "\xBC");
  for (int r = 3; r <= 21; ++r) {
    EXPECT_EQ(ScreenText(r, 5, 2), "\xBA ") << r;
    EXPECT_EQ(ScreenText(r, 71, 4), "   \xBA") << r;
  }
  EXPECT_EQ(ScreenAttr(23, 7), 8);
  // The shadow starts one row below the top of the frame, so the cell beside row 2 keeps attribute
  // 7 while the one beside row 3 has 8.
  EXPECT_EQ(ScreenAttr(2, 75), 7);
  EXPECT_EQ(ScreenAttr(3, 75), 8);
}

TEST_F(UserDetailFormTest, EveryBoxOfTheFieldTableIsAnEmptyBoxOfTheFormBehindItsLabel) {
  // The places ShowUserDetail prints at are the form's own boxes.
  SetCursor(2, 3);
  MessageBox(UserDetailFormText(), 66, ColourScheme{});
  const std::string side(1, static_cast<char>(kSide));
  for (const FormSlot& slot : DetailFormBoxes()) {
    const FormBox& box = *slot.box;
    // Both first and last belong to the box, hence the + 1.
    const int width = box.last - box.first + 1;
    const int label = static_cast<int>(box.label.size());
    SCOPED_TRACE(std::string(box.label));
    // Reads one column more on each side, so a box that is narrower or wider in the form than in
    // the table fails.
    EXPECT_EQ(ScreenText(box.row, box.first - 1, width + 2), side + Repeat(' ', width) + side);
    // The label lies left of the box and shares a side with it. For City/State, whose box starts
    // at column 21 and whose label has 12 characters, the text begins at 21 - 2 - 12 = 7, the left
    // edge of the form.
    EXPECT_EQ(ScreenText(box.row, box.first - 2 - label, label + 2),
              side + std::string(box.label) + side);
  }
}

// Records built by hand at the fields' offsets, independently of the decoders.
void PutText(UserRecord& record, std::size_t offset, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    record.bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
}
// Stores the low byte first. The cast wraps negative values into two's complement: -1000 becomes
// 0xFC18 and is stored as 0x18, 0xFC.
void PutWord(UserRecord& record, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  record.bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
  record.bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

// A caller like the board keeps them: blank-padded texts and ordinary values.
UserRecord Caller() {
  UserRecord record;
  // Padded to the full 31 characters, up to the password at offset 31. The padding matters because
  // a zero byte is not treated as a blank.
  PutText(record, 0, "JOHN DOE" + Repeat(' ', 23));
  PutText(record, 31, "BASEBALL" + Repeat(' ', 7));
  PutWord(record, 46, 10);                           // security level
  PutWord(record, 48, 57);                           // calls; low byte '9': echo on
  record.bytes[52] = 'Z';                            // protocol
  record.bytes[53] = 2;                              // graphics
  PutWord(record, 54, 80);                           // margin
  PutWord(record, 56, 3);                            // PromptBell and Expert
  // A packed date with its high byte first, unlike the words of PutWord. In 0x1B2F the top 7 bits
  // are 13, the years since 1980, the next 4 are the month 9 and the low 5 the day 15.
  record.bytes[58] = 0x1B, record.bytes[59] = 0x2F;  // 09-15-93
  PutText(record, 62, "SPRINGFIELD, IL" + Repeat(' ', 9));
  PutText(record, 105, "01-02-94" + Repeat(' ', 6));
  PutWord(record, 122, 12);  // downloads
  PutWord(record, 124, 3);   // uploads
  return record;
}

// A place on the screen, counted from 1, and the exact text expected from there on. Blanks at
// either end of the text count as written cells.
struct Box {
  int row;
  int col;
  std::string text;
};

class ShowUserDetailTest : public ProgramTest {
 protected:
  // Shows the record on a patterned screen in bright white on black.
  void Show(const UserRecord& record, std::int64_t number) {
    // The pattern has to be laid before the record is shown, since the checks take a cell that
    // still matches it as not written. Calling Show again therefore also wipes the previous
    // record's output.
    FillScreen();
    SetColours(15, 0);
    // A value of its own, so that a result ShowUserDetail never sets cannot pass for "OK".
    result = "before";
    ShowUserDetail(record, number, result);
  }
  // Must give the same cell as FillScreen for every position. Row 4, column 64, for example, holds
  // 'a' + 68 % 26 = 'q' with attribute 28 + 64 = 92.
  static Cell Pattern(int r, int c) {
    return Cell{static_cast<std::uint8_t>('a' + (r + c) % 26),
                static_cast<std::uint8_t>((r * 7 + c) % 256)};
  }
  // The box holds exactly `text` in attribute 15, and the cell after it
  // was not written.
  static void ExpectBox(const Box& box) {
    const int len = static_cast<int>(box.text.size());
    EXPECT_EQ(ScreenText(box.row, box.col, len), box.text) << box.row << "/" << box.col;
    for (int c = box.col; c < box.col + len; ++c)
      EXPECT_EQ(ScreenAttr(box.row, c), 15) << box.row << "/" << c;
    // Catches a text longer than expected. The cell looked at must still be on the screen, so an
    // expected text may reach column 79 at most.
    EXPECT_EQ(Screen().at(box.row, box.col + len), Pattern(box.row, box.col + len))
        << box.row << "/" << box.col << " runs on";
  }
  // Every box of the list as expected, and no other cell written.
  static void ExpectOnly(const std::vector<Box>& boxes) {
    // Collects the cells covered by the expected texts. Only cells outside this set are compared
    // with the pattern, as ExpectBox has already checked the others.
    std::set<std::pair<int, int>> written;
    for (const Box& box : boxes) {
      ExpectBox(box);
      for (int i = 0; i < static_cast<int>(box.text.size()); ++i)
        written.insert({box.row, box.col + i});
    }
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenColumns; ++c)
        if (!written.count({r, c})) {
          EXPECT_EQ(Screen().at(r, c), Pattern(r, c)) << r << "/" << c;
        }
  }

  std::string result;
};

// The Users Name box on row 4 is missing from the list, so ExpectOnly demands that its cells still
// hold the pattern. The password appears as eight asterisks, never as its text.
TEST_F(ShowUserDetailTest, FillsEveryBoxButTheName) {
  Show(Caller(), 3);
  EXPECT_EQ(result, "OK");
  ExpectOnly({
      {4, 64, "    3 "},          {6, 21, " SPRINGFIELD, IL" + Repeat(' ', 7) + " "},
      {6, 55, " ********      "}, {8, 21, " 09-15-93 "},
      {8, 44, " 01-02-94 "},      {8, 64, "   57 "},
      {10, 21, "       10 "},     {10, 44, "  Zmodem  "},
      {10, 64, " Color"},         {12, 21, "   12 "},
      {12, 43, "    3 "},         {12, 64, "  NO  "},  // Bullet Check
      {14, 21, " YES  "},                              // Echo On
      {14, 43, "  ON  "},                              // Prompt Bell
      {14, 64, " BOTH "},                              // Upper/Lower
      {16, 21, " YES  "},                              // Expert
      {16, 43, "  NO  "},                              // Line Feeds
      {16, 64, "  NO  "},                              // Ques Answer
      {18, 21, "  72  "},                              // Margin 80
      {18, 43, "  NO  "},                              // Mail Waiting
      {18, 64, " OFF  "},                              // TurboKey
      {20, 21, " OFF  "},                              // HiLite
      {20, 43, "  NO  "},                              // A Download
      {20, 64, " OFF  "},                              // Nulls
  });
}

// Zero bytes are not blanks: the city and the last call come out as stored, and the password
// counts as filled in and gets its asterisks. The packed date has year 0, which shows as 80.
TEST_F(ShowUserDetailTest, AllZeroBytes) {
  Show(UserRecord{}, 1);
  // Built by count, because the literal "\0" would end at its first byte and give an empty string.
  const std::string nul(1, '\0');
  ExpectOnly({
      {4, 64, "    1 "},
      {6, 21, Repeat(0, 24)},  // NULs are not blanks: 24 characters, as
                               // stored
      {6, 55, " ********      "},
      {8, 21, " 00-00-80 "},
      {8, 44, " " + Repeat(0, 8) + " "},
      {8, 64, "    0 "},
      {10, 21, "        0 "},
      {10, 44, " " + nul + "  (Unk) "},
      {10, 64, " None "},
      {12, 21, "    0 "},
      {12, 43, "    0 "},
      {12, 64, "  NO  "},
      {14, 21, " YES  "},
      {14, 43, " OFF  "},
      {14, 64, " BOTH "},
      {16, 21, "  NO  "},
      {16, 43, "  NO  "},
      {16, 64, "  NO  "},
      {18, 21, "  0  "},
      {18, 43, "  NO  "},
      {18, 64, " OFF  "},
      {20, 21, " OFF  "},
      {20, 43, "  NO  "},
      {20, 64, " OFF  "},
  });
}

// Sets one flag at a time and checks all eleven boxes each time, so a flag that is wired to a
// second box, or to the wrong one, fails.
TEST_F(ShowUserDetailTest, EachFlagHasItsOwnBox) {
  struct Case {
    int bit;
    Box set;
  };
  const std::vector<Case> cases = {
      {0, {14, 43, "  ON  "}},  {1, {16, 21, " YES  "}},  {2, {20, 64, "  ON  "}},
      {3, {14, 64, " UPPER"}},  {4, {16, 43, " YES  "}},  {5, {12, 64, " YES  "}},
      {7, {20, 43, " YES  "}},  {8, {16, 64, " YES  "}},  {9, {18, 43, " YES  "}},
      {10, {20, 21, "  ON  "}}, {11, {18, 64, "  ON  "}},
  };
  UserRecord clear;
  Show(clear, 1);
  std::vector<Box> clearBoxes;
  for (const Case& c : cases) {
    const int len = static_cast<int>(c.set.text.size());
    // The texts for cleared flags are read from the screen instead of being listed. This works
    // because the set and the cleared text of a flag have the same length.
    clearBoxes.push_back({c.set.row, c.set.col, ScreenText(c.set.row, c.set.col, len)});
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    UserRecord record;
    // The unnamed bits 6 and 12-15 set too: they show nowhere.
    PutWord(record, 56, (1 << cases[i].bit) | (1 << 6) | 0xF000);
    Show(record, 1);
    for (std::size_t j = 0; j < cases.size(); ++j) ExpectBox(i == j ? cases[j].set : clearBoxes[j]);
  }
}

// Each row changes one thing in an ordinary record and looks at one box. Counts have four columns
// between blanks: -999 just fits, while -1000 gets a % in front and runs on in full. The security
// level has eight columns, enough for any 16-bit value. A margin above 72 shows as 72, and a
// negative one puts its sign where a positive one has a blank.
TEST_F(ShowUserDetailTest, ValueRules) {
  struct Case {
    const char* what;
    std::function<void(UserRecord&)> change;
    std::int64_t number;
    Box box;
  };
  // The helpers return a change that runs later, in the loop below. It captures by value because
  // the helper's parameters are gone by then.
  const auto word = [](std::size_t offset, int value) {
    return [=](UserRecord& r) { PutWord(r, offset, value); };
  };
  // Pads to the 24 characters of the field, so the text must not be longer than that. The password
  // helper below does the same with 15.
  const auto city = [](const std::string& text) {
    return [=](UserRecord& r) {
      PutText(r, 62, text + Repeat(' ', 24 - static_cast<int>(text.size())));
    };
  };
  const auto password = [](const std::string& text) {
    return [=](UserRecord& r) {
      PutText(r, 31, text + Repeat(' ', 15 - static_cast<int>(text.size())));
    };
  };
  const auto none = [](UserRecord&) {};
  // The three names probe the edge of a 24-column box. With 22 characters there is room for a
  // blank on both sides, with 23 the leading blank goes, and with 24 the name fills the box alone.
  const std::string c22 = "NORTH RICHLAND HILL TX";  // 22 characters
  const std::string c23 = "SAINT CLAIR SHORES, MIC";
  const std::string c24 = "NORTH RICHLAND HILLS, TX";
  const std::vector<Case> cases = {
      {"number 9999", none, 9999, {4, 64, " 9999 "}},
      {"number 10000", none, 10000, {4, 64, " %10000 "}},
      {"number 123456", none, 123456, {4, 64, " %123456 "}},
      {"calls -999", word(48, -999), 1, {8, 64, " -999 "}},
      {"calls -1000", word(48, -1000), 1, {8, 64, " %-1000 "}},
      {"calls 10000", word(48, 10000), 1, {8, 64, " %10000 "}},
      {"downloads 32767", word(122, 32767), 1, {12, 21, " %32767 "}},
      {"uploads -32768", word(124, -32768), 1, {12, 43, " %-32768 "}},
      {"uploads 9999", word(124, 9999), 1, {12, 43, " 9999 "}},
      {"level -32768", word(46, -32768), 1, {10, 21, "   -32768 "}},
      {"level 32767", word(46, 32767), 1, {10, 21, "    32767 "}},
      {"city empty", city(""), 1, {6, 21, Repeat(' ', 24)}},
      {"city 22", city(c22), 1, {6, 21, " " + c22 + " "}},
      {"city 23", city(c23), 1, {6, 21, c23 + " "}},
      {"city 24", city(c24), 1, {6, 21, c24}},
      {"city leading blank", city(" AB"), 1, {6, 21, "  AB" + Repeat(' ', 20)}},
      {"margin 72", word(54, 72), 1, {18, 21, "  72  "}},
      {"margin 100", word(54, 100), 1, {18, 21, "  72  "}},
      {"margin 5", word(54, 5), 1, {18, 21, "  5  "}},
      {"margin -5", word(54, -5), 1, {18, 21, " -5  "}},
      {"margin -32768", word(54, -32768), 1, {18, 21, " -32768  "}},
      {"password blank", password(""), 1, {6, 55, Repeat(' ', 15)}},
      {"password one letter", password("A"), 1, {6, 55, " ********      "}},
      {"password full", password("ABCDEFGHIJKLMNO"), 1, {6, 55, " ********      "}},
      {"password after a blank", password(" X"), 1, {6, 55, " ********      "}},
      {"echo off (calls 'I')", word(48, 'I'), 1, {14, 21, "  NO  "}},
      {"last call cut to 8",
       [](UserRecord& r) { PutText(r, 105, "12-31-99ABCDEF"); },
       1,
       {8, 44, " 12-31-99 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each row, so that one row's change cannot carry over into the next.
    UserRecord record = Caller();
    c.change(record);
    Show(record, c.number);
    ExpectBox(c.box);
  }
}

}  // namespace
}  // namespace vx::test
