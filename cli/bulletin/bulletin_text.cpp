#include "cli/bulletin/bulletin_text.h"

#include <optional>

#include "cli/record_filter.h"
#include "platform/cp437.h"
#include "userfile/user_record.h"

namespace vx::cli {

namespace {

// A ranked line: the rank "99.", a blank, the name, two blanks, the
// city/state, two blanks and the value right-aligned; the block is
// indented so that it stands in the middle of the line, as the title does.
constexpr int kRankWidth = 3;
constexpr int kValueWidth = 10;
constexpr int kBlockWidth = kRankWidth + 1 + UserNameWidth + 2 + CityStateWidth + 2 + kValueWidth;
constexpr int kIndent = (kBulletinColumns - kBlockWidth) / 2;
static_assert(kIndent >= 0);

// The parts of the bulletin that have a colour of their own.
enum class Paint { Title, Rule, Heading, Rank, Name, City, Value };

std::string_view Sgr(Paint paint) {
  switch (paint) {
    case Paint::Title:
      return "\x1b[1;37m";  // bright white
    case Paint::Rule:
      return "\x1b[0;36m";  // cyan
    case Paint::Heading:
      return "\x1b[1;33m";  // yellow
    case Paint::Rank:
      return "\x1b[0;36m";
    case Paint::Name:
      return "\x1b[1;37m";
    case Paint::City:
      return "\x1b[0;32m";  // green
    case Paint::Value:
      return "\x1b[1;33m";
  }
  return "\x1b[0m";
}

constexpr std::string_view kReset = "\x1b[0m";

// Writes the lines, in colour or not: the plain text is the coloured one
// without its SGR codes, the line drawing given as ASCII.
class Painter {
 public:
  explicit Painter(bool ansi) : ansi_(ansi) {}

  void Put(Paint paint, std::string_view text) {
    if (ansi_ && paint_ != paint) {
      out_ += Sgr(paint);
      paint_ = paint;
    }
    out_ += text;
  }
  void Blanks(int count) { out_.append(static_cast<std::size_t>(count), ' '); }
  // A rule: single (─, '-') or double (═, '=').
  void Rule(int count, bool doubled) {
    const char ascii = doubled ? '=' : '-';
    const char drawn = static_cast<char>(doubled ? 0xCD : 0xC4);
    Put(Paint::Rule, std::string(static_cast<std::size_t>(count), ansi_ ? drawn : ascii));
  }
  void EndLine() {
    if (ansi_ && paint_) {
      out_ += kReset;
      paint_.reset();
    }
    out_ += "\r\n";
  }
  std::string Finish() {
    if (ansi_) out_ += kReset;
    return std::move(out_);
  }

 private:
  bool ansi_;
  std::optional<Paint> paint_;
  std::string out_;
};

std::string RightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

}  // namespace

std::string BoardText(std::string_view cp437) {
  std::string text(cp437);
  for (char& ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 0x20 || code == 0x7F) ch = '?';
  }
  return text;
}

std::string ValueText(RankedBy by, int value) {
  return by == RankedBy::Day ? IsoDate(value) : std::to_string(value);
}

std::string BulletinText(const BulletinRankings& rankings,
                         const std::vector<BulletinSection>& sections, std::string_view title,
                         int top, bool ansi) {
  Painter paint(ansi);
  if (!title.empty()) {
    const std::string shown = BoardText(title.substr(0, kBulletinColumns));
    const int width = static_cast<int>(shown.size());
    const int left = (kBulletinColumns - width) / 2;
    paint.Blanks(left);
    paint.Put(Paint::Title, shown);
    paint.EndLine();
    paint.Blanks(left);
    paint.Rule(width, true);
    paint.EndLine();
    paint.EndLine();
  }
  bool first = true;
  for (const BulletinSection section : sections) {
    const BulletinSectionInfo& info = SectionInfo(section);
    if (!first) paint.EndLine();
    first = false;
    paint.Blanks(kIndent);
    paint.Rule(2, false);
    paint.Blanks(1);
    paint.Put(Paint::Heading, info.heading);
    paint.Blanks(1);
    paint.Rule(kBlockWidth - 4 - static_cast<int>(info.heading.size()), false);
    paint.EndLine();
    int rank = 0;
    for (const RankedUser& user : rankings.Of(section).Users()) {
      if (++rank > top) break;
      paint.Blanks(kIndent);
      paint.Put(Paint::Rank, RightAligned(std::to_string(rank), kRankWidth - 1) + ".");
      paint.Blanks(1);
      paint.Put(Paint::Name, BoardText(user.name));
      paint.Blanks(2);
      paint.Put(Paint::City, BoardText(user.city));
      paint.Blanks(2);
      paint.Put(Paint::Value, RightAligned(ValueText(info.by, user.value), kValueWidth));
      paint.EndLine();
    }
  }
  return paint.Finish();
}

std::string BulletinForTerminal(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const char ch = cp437[i];
    if (ch == '\r' || ch == '\n') {
      out += ch;
      continue;
    }
    if (ch == '\x1b' && i + 1 < cp437.size() && cp437[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < cp437.size() && ((cp437[end] >= '0' && cp437[end] <= '9') || cp437[end] == ';'))
        ++end;
      if (end < cp437.size() && cp437[end] == 'm') {
        out.append(cp437.substr(i, end + 1 - i));
        i = end;
        continue;
      }
    }
    AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  }
  return out;
}

}  // namespace vx::cli
