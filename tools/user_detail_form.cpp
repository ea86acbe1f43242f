#include "tools/user_detail_form.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "ui/screen.h"
#include "userfile/user_fields.h"

namespace vx {

namespace {

// Frame characters, code page 437.
constexpr char kTopLeft = '\xC9';      // 201 ╔
constexpr char kTopRight = '\xBB';     // 187 ╗
constexpr char kBottomLeft = '\xC8';   // 200 ╚
constexpr char kBottomRight = '\xBC';  // 188 ╝
constexpr char kLine = '\xCD';         // 205 ═
constexpr char kSide = '\xBA';         // 186 ║
constexpr char kDown = '\xCB';         // 203 ╦
constexpr char kUp = '\xCA';           // 202 ╩
constexpr char kRightTee = '\xCC';     // 204 ╠
constexpr char kLeftTee = '\xB9';      // 185 ╣
constexpr char kCross = '\xCE';        // 206 ╬

std::string Run(char ch, int n) { return std::string(static_cast<std::size_t>(n), ch); }
std::string Lines(int n) { return Run(kLine, n); }
std::string Blanks(int n) { return Run(' ', n); }

// A frame line: `first`, then each run of double lines followed by its
// joint (the last joint closing the line).
std::string Rule(char first, std::initializer_list<std::pair<int, char>> runs) {
  std::string line(1, first);
  for (const auto& [length, joint] : runs) line += Lines(length) + joint;
  return line;
}

// The label line that the form shows on screen row `row`: each box of the
// row, left to right, as its label cell and a value box of blanks, every
// cell between two sides.
std::string Labels(int row) {
  std::string line(1, kSide);
  for (const FormSlot& slot : DetailFormBoxes()) {
    if (slot.box->row != row) continue;
    line += slot.box->label;
    line += kSide;
    line += Blanks(slot.box->last - slot.box->first + 1) + kSide;
  }
  return line;
}

// Written through the teletype, without a line end, so the value takes the
// colours the caller set.
void Put(const FormBox& box, std::string_view text) {
  SetCursor(box.row, box.first);
  PrintText(text, false);
}

}  // namespace

std::string UserDetailFormText() {
  const std::string between =
      Rule(kRightTee,
           {{12, kCross}, {6, kCross}, {14, kCross}, {6, kCross}, {13, kCross}, {6, kLeftTee}});
  const std::string lines[] = {
      Rule(kTopLeft, {{12, kDown}, {33, kDown}, {8, kDown}, {6, kTopRight}}),
      Labels(4),
      Rule(kRightTee, {{12, kCross}, {24, kDown}, {8, kCross}, {8, kUp}, {6, kLeftTee}}),
      Labels(6),
      Rule(kRightTee, {{12, kCross},
                       {10, kDown},
                       {11, kDown},
                       {1, kUp},
                       {8, kCross},
                       {8, kDown},
                       {6, kLeftTee}}),
      Labels(8),
      Rule(kRightTee,
           {{12, kCross}, {10, kCross}, {11, kCross}, {10, kCross}, {8, kCross}, {6, kLeftTee}}),
      Labels(10),
      Rule(kRightTee, {{12, kCross},
                       {6, kDown},
                       {3, kUp},
                       {10, kDown},
                       {0, kUp},
                       {5, kDown},
                       {4, kUp},
                       {8, kCross},
                       {6, kLeftTee}}),
      Labels(12),
      between,
      Labels(14),
      between,
      Labels(16),
      between,
      Labels(18),
      between,
      Labels(20),
      Rule(kBottomLeft, {{12, kUp}, {6, kUp}, {14, kUp}, {6, kUp}, {13, kUp}, {6, kBottomRight}}),
  };
  // Three blanks after every line make the message box of width 66 break
  // after each one, so every form line gets a box line of its own.
  std::string text;
  for (const std::string& line : lines) text += line + "   ";
  return text;
}

void ShowUserDetail(const UserRecord& record, std::int64_t recordNumber, std::string& result) {
  result = "OK";
  // Every box but the name, which the find tool has printed, in the
  // form's reading order.
  for (const FormSlot& slot : DetailFormBoxes()) {
    if (!slot.field)
      Put(*slot.box, RecordNumberFormText(recordNumber));
    else if (slot.field->field != UserField::UserName)
      Put(*slot.box, slot.field->formText(record));
  }
}

}  // namespace vx
