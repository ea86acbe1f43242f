#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace vx::test {
namespace {

Key X(int scanCode) { return ExtendedKey(scanCode); }
const Key kEnter = CharKey(13), kEsc = CharKey(27), kBack = CharKey(8);
const Key kIns = X(scan::Ins), kDel = X(scan::Del);

// The field used throughout: row 10, columns 11..15 (five positions).
constexpr int kRow = 10, kLeft = 11, kRight = 15;

class FieldEditorTest : public ProgramTest {
 protected:
  // Fills row `row` with dots, so writes outside the field show.
  static void DotRow(int row) {
    for (int c = 1; c <= kScreenColumns; ++c) Screen().at(row, c) = Cell{'.', 7};
  }

  // One call with the cursor on `position` of the field; returns the code.
  int Call(std::string& text, int position, int left = kLeft, int right = kRight, int row = kRow) {
    SetCursor(row, left + position - 1);
    int code = 999;
    FieldEditor(text, left, right, code);
    return code;
  }

  // The program's way of using it: call again, from where the cursor was
  // left, until Enter or Esc. Returns every call's code.
  std::vector<int> Session(std::string& text, int position, int left = kLeft, int right = kRight,
                           int row = kRow) {
    std::vector<int> codes{Call(text, position, left, right, row)};
    while (codes.back() != 13 && codes.back() != 27) {
      int code = 999;
      FieldEditor(text, left, right, code);
      codes.push_back(code);
    }
    return codes;
  }

  void Keys(const std::vector<Key>& keys) {
    for (const Key& k : keys) terminal.Type(k);
  }
};

// One call each: the keys, the text and starting position, then the text,
// the exit code and the cursor's position in the field on return.
TEST_F(FieldEditorTest, OneCallTable) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string text;
    int start;
    std::string expected;
    int code;
    int position;
  };
  const std::vector<Case> cases = {
      {"type into last", {CharKey('X')}, "ABCDE", 5, "ABCDX", 'X', 6},
      {"right on last", {X(scan::Right)}, "AB", 5, "AB", -77, 5},
      {"left on first", {X(scan::Left)}, "AB", 1, "AB", -75, 1},
      {"backspace on first", {kBack}, "AB", 1, "AB", 8, 0},
      {"tab", {CharKey(9)}, "AB", 2, "AB", 9, 2},
      {"up", {X(scan::Up)}, "AB", 2, "AB", -72, 2},
      {"down", {X(scan::Down)}, "AB", 2, "AB", -80, 2},
      {"page up", {X(scan::PgUp)}, "AB", 2, "AB", -73, 2},
      {"page down", {X(scan::PgDn)}, "AB", 2, "AB", -81, 2},
      {"F2", {X(scan::F2)}, "AB", 2, "AB", -60, 2},
      {"code 255", {CharKey(255)}, "AB", 1, "AB", 255, 1},
      {"code 254 is typed", {CharKey(254), kEsc}, "AB", 1, "\376B", 27, 2},
      {"cut to the field", {kEnter}, "ABCDEFG", 1, "ABCDE", 13, 1},
      {"only blanks", {kEsc}, "     ", 1, "", 27, 1},
      {"leading blanks kept", {kEnter}, "  A  ", 1, "  A", 13, 1},
      {"overwrite", {CharKey('x'), CharKey('y'), kEnter}, "ABCDE", 2, "AxyDE", 13, 4},
      {"insert, last falls off", {kIns, CharKey('x'), kEnter}, "ABCDE", 2, "AxBCD", 13, 3},
      {"del pulls left", {kDel, kEnter}, "ABCDE", 2, "ACDE", 13, 2},
      {"del on last", {kDel, kEnter}, "ABCDE", 5, "ABCD", 13, 5},
      {"backspace overwrite", {kBack, kEnter}, "ABCDE", 3, "A CDE", 13, 2},
      {"backspace insert", {kIns, kBack, kEnter}, "ABCDE", 3, "ACDE", 13, 2},
      {"end after text", {X(scan::End), kEnter}, "AB", 1, "AB", 13, 3},
      {"end on full field", {X(scan::End), kEnter}, "ABCDE", 1, "ABCDE", 13, 5},
      {"end on empty field", {X(scan::End), kEnter}, "", 4, "", 13, 1},
      {"home", {X(scan::Home), kEnter}, "ABCDE", 4, "ABCDE", 13, 1},
      {"left then right",
       {X(scan::Left), X(scan::Left), X(scan::Right), kEnter},
       "ABCDE",
       4,
       "ABCDE",
       13,
       3},
      {"start clamped low", {kEnter}, "AB", -3, "AB", 13, 1},
      {"start clamped high", {kEnter}, "AB", 9, "AB", 13, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScreen();
    DotRow(kRow);
    Keys(c.keys);
    std::string text = c.text;
    EXPECT_EQ(Call(text, c.start), c.code);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(CursorRow(), kRow);
    EXPECT_EQ(CursorColumn(), kLeft + c.position - 1);
    // The field shows the buffer; nothing outside it was written.
    std::string shown = c.expected;
    shown.resize(5, ' ');
    EXPECT_EQ(ScreenText(kRow, kLeft - 1, 7), "." + shown + ".");
  }
}

TEST_F(FieldEditorTest, CursorStopsAtBothEndsAcrossCalls) {
  struct Case {
    std::vector<Key> keys;
    std::string text;
    int start;
    std::vector<int> codes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // The next call after typing into the last position is on it again.
      {{CharKey('X'), CharKey('Y'), X(scan::Right), CharKey('Z'), kEnter},
       "ABCDE",
       5,
       {'X', 'Y', -77, 'Z', 13},
       "ABCDZ"},
      // Left and Backspace on the first position leave it on the first.
      {{X(scan::Left), kBack, CharKey('Z'), kEnter}, "AB", 1, {-75, 8, 13}, "ZB"},
      // Keys without a meaning here end a call and change nothing.
      {{CharKey(9), X(scan::Up), X(scan::F2), CharKey('q'), kEsc},
       "AB",
       3,
       {9, -72, -60, 27},
       "ABq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Keys(c.keys);
    std::string text = c.text;
    EXPECT_EQ(Session(text, c.start), c.codes);
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(FieldEditorTest, InsertEndsWithEachCallButTheShapeStays) {
  struct Case {
    int adapter;
    int halfStart, underlineStart, bottom;
  };
  for (const Case& c : {Case{7, 3, 6, 7}, Case{1, 6, 11, 12}}) {
    SCOPED_TRACE(c.adapter);
    terminal.SetAdapterCode(c.adapter);
    SetCursor(std::nullopt, std::nullopt, std::nullopt, 0, 1);
    auto shape = [] { return std::pair(Screen().cursor.start, Screen().cursor.stop); };
    std::string text = "ABCDE";

    Keys({kEnter});
    Call(text, 1);
    EXPECT_EQ(shape(), std::pair(0, 1));  // entering sets no shape

    Keys({kIns, X(scan::Up)});
    EXPECT_EQ(Call(text, 1), -72);
    EXPECT_EQ(shape(), std::pair(c.halfStart, c.bottom));

    // Insert is off in the next call: the character overwrites.
    Keys({CharKey('x'), kEnter});
    Call(text, 1);
    EXPECT_EQ(text, "xBCDE");
    EXPECT_EQ(shape(), std::pair(c.halfStart, c.bottom));

    Keys({kIns, kIns, kEnter});
    Call(text, 1);
    EXPECT_EQ(shape(), std::pair(c.underlineStart, c.bottom));
  }
}

TEST_F(FieldEditorTest, WritesInTheTeletypeColours) {
  struct Case {
    int foreground, background;
  };
  for (const Case& c : {Case{0, 15}, Case{15, 0}, Case{14, 1}}) {
    ResetScreen();
    DotRow(kRow);
    SetColours(c.foreground, c.background);
    Keys({CharKey('x'), kIns, CharKey('y'), kDel, kEnter});
    std::string text = "AB";
    Call(text, 3);
    EXPECT_EQ(text, "ABxy");
    const int attr = MakeAttribute(c.foreground, c.background);
    for (int col = kLeft; col <= kRight; ++col) EXPECT_EQ(ScreenAttr(kRow, col), attr) << col;
    EXPECT_EQ(ScreenAttr(kRow, kLeft - 1), 7);
    EXPECT_EQ(ScreenAttr(kRow, kRight + 1), 7);
  }
  EXPECT_EQ(MakeAttribute(0, 15), 112);
}

// A field ending on column 80 of the last row: the cell there is written
// without the teletype's move to the next row, so nothing scrolls and the
// cursor keeps to the field.
TEST_F(FieldEditorTest, FieldEndingOnColumn80) {
  FillScreen();
  const std::string row24 = ScreenText(24);
  Keys({kIns, CharKey('Z'), CharKey('Y'), CharKey('W'), X(scan::Right), kEnter});
  std::string text = "ABCDE";
  EXPECT_EQ(Session(text, 4, 76, 80, 25), (std::vector<int>{'Y', 'W', -77, 13}));
  EXPECT_EQ(text, "ABCZW");
  EXPECT_EQ(ScreenText(25, 76, 5), "ABCZW");
  EXPECT_EQ(ScreenText(24), row24);
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 80);
}

}  // namespace
}  // namespace vx::test
