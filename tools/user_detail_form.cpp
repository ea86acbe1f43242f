#include "tools/user_detail_form.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "ui/screen.h"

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

// A label line: each label cell followed by a value box of so many blanks,
// every cell between two sides.
std::string Labels(std::initializer_list<std::pair<std::string_view, int>> cells) {
  std::string line(1, kSide);
  for (const auto& [label, blanks] : cells) {
    line += label;
    line += kSide;
    line += Blanks(blanks) + kSide;
  }
  return line;
}

// The integer right-aligned in `positions` (a minus sign takes one), or,
// when it does not fit, in full after a "%".
std::string Picture(long long value, int positions) {
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > positions) return "%" + digits;
  return Blanks(positions - static_cast<int>(digits.size())) + digits;
}

// The " #### " picture: a blank, four positions, a blank.
std::string Small(long long value) { return " " + Picture(value, 4) + " "; }

// Blank or minus sign, the digits, a blank.
std::string Signed(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// Written through the teletype, without a line end, so the value takes the
// colours the caller set.
void Put(int row, int col, std::string_view text) {
  SetCursor(row, col);
  PrintText(text, false);
}

// The city and state with their trailing blanks gone: up to 22 characters
// are centred between two blanks in the 24-column box; 23 or 24 fill it
// as stored.
std::string CityText(const UserRecord& record) {
  const std::string stored = CityState(record);
  const std::string city = TrimTrailingBlanks(stored);
  if (city.size() < 23) return " " + city + Blanks(22 - static_cast<int>(city.size())) + " ";
  return stored;
}

// The password is never shown: a fixed mask when there is one, else blanks.
std::string PasswordText(const UserRecord& record) {
  if (Password(record).find_first_not_of(' ') == std::string::npos) return Blanks(15);
  return " " + Run('*', 8) + Blanks(6);
}

}  // namespace

std::string UserDetailFormText() {
  const std::string between =
      Rule(kRightTee,
           {{12, kCross}, {6, kCross}, {14, kCross}, {6, kCross}, {13, kCross}, {6, kLeftTee}});
  const std::string lines[] = {
      Rule(kTopLeft, {{12, kDown}, {33, kDown}, {8, kDown}, {6, kTopRight}}),
      Labels({{" Users Name ", 33}, {" Number ", 6}}),
      Rule(kRightTee, {{12, kCross}, {24, kDown}, {8, kCross}, {8, kUp}, {6, kLeftTee}}),
      Labels({{" City/State ", 24}, {" Passwrd", 15}}),
      Rule(kRightTee, {{12, kCross},
                       {10, kDown},
                       {11, kDown},
                       {1, kUp},
                       {8, kCross},
                       {8, kDown},
                       {6, kLeftTee}}),
      Labels({{" Sub Date   ", 10}, {" Last Call ", 10}, {"  Calls ", 6}}),
      Rule(kRightTee,
           {{12, kCross}, {10, kCross}, {11, kCross}, {10, kCross}, {8, kCross}, {6, kLeftTee}}),
      Labels({{" Sec Level  ", 10}, {" Protocol  ", 10}, {" Graphic", 6}}),
      Rule(kRightTee, {{12, kCross},
                       {6, kDown},
                       {3, kUp},
                       {10, kDown},
                       {0, kUp},
                       {5, kDown},
                       {4, kUp},
                       {8, kCross},
                       {6, kLeftTee}}),
      Labels({{" Number DLs ", 6}, {" Number ULs   ", 6}, {" Bullet Check", 6}}),
      between,
      Labels({{" Echo On    ", 6}, {" Prompt Bell  ", 6}, {" Upper/Lower ", 6}}),
      between,
      Labels({{" Expert     ", 6}, {" Line Feeds   ", 6}, {" Ques Answer ", 6}}),
      between,
      Labels({{" Margin     ", 6}, {" Mail Waiting ", 6}, {" TurboKey    ", 6}}),
      between,
      Labels({{" HiLite     ", 6}, {" A Download   ", 6}, {" Nulls       ", 6}}),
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
  const auto flag = [&record](PreferenceFlag f) { return FlagFormText(f, IsFlagSet(record, f)); };
  // Every box but the name, row by row and left to right.
  Put(4, 64, Small(recordNumber));
  Put(6, 21, CityText(record));
  Put(6, 55, PasswordText(record));
  Put(8, 21, " " + FormatPackedDate(SubscriptionDate(record)) + " ");
  Put(8, 44, " " + LastCall(record).substr(0, 8) + " ");
  Put(8, 64, Small(CallCount(record)));
  Put(10, 21, Picture(SecurityLevel(record), 9) + " ");
  Put(10, 44, ProtocolFormText(ProtocolLetter(record)));
  Put(10, 64, GraphicsFormText(GraphicsCode(record)));
  Put(12, 21, Small(DownloadCount(record)));
  Put(12, 43, Small(UploadCount(record)));
  Put(12, 64, flag(PreferenceFlag::BulletCheck));
  Put(14, 21, EchoOnFormText(EchoOn(record)));
  Put(14, 43, flag(PreferenceFlag::PromptBell));
  Put(14, 64, flag(PreferenceFlag::UpperOnly));
  Put(16, 21, flag(PreferenceFlag::Expert));
  Put(16, 43, flag(PreferenceFlag::LineFeeds));
  Put(16, 64, flag(PreferenceFlag::QuesAnswer));
  // The margin, at most 72: 72 gives "  72  ", 5 "  5  ", -5 " -5  ".
  Put(18, 21, " " + Signed(ShownMargin(Margin(record))) + " ");
  Put(18, 43, flag(PreferenceFlag::MailWaiting));
  Put(18, 64, flag(PreferenceFlag::TurboKey));
  Put(20, 21, flag(PreferenceFlag::HiLite));
  Put(20, 43, flag(PreferenceFlag::ADownload));
  Put(20, 64, flag(PreferenceFlag::Nulls));
}

}  // namespace vx
