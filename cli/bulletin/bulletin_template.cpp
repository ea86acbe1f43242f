#include "cli/bulletin/bulletin_template.h"

#include <algorithm>
#include <charconv>

#include "cli/bulletin/bulletin_text.h"
#include "cli/record_filter.h"
#include "userfile/user_record.h"

namespace vx::cli {

namespace {

// The longest text between the braces that is read as a placeholder.
constexpr std::size_t kLongestPlaceholder = 64;
// The columns of a count without a width: the widest 16-bit count.
constexpr int kCountColumns = 5;
constexpr int kDateColumns = 10;

bool IsLower(char ch) { return ch >= 'a' && ch <= 'z'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool InPlaceholder(char ch) { return IsLower(ch) || IsDigit(ch) || ch == '.' || ch == ':'; }

// The length of a placeholder of the {word...} form at `at` (a brace),
// braces included; 0 when none begins there.
std::size_t PlaceholderLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  if (end >= text.size() || !IsLower(text[end])) return 0;
  while (end < text.size() && end - at <= kLongestPlaceholder && InPlaceholder(text[end])) ++end;
  return end < text.size() && text[end] == '}' ? end + 1 - at : 0;
}

// A decimal number of digits only, from `least` to `most`.
std::optional<int> Number(std::string_view digits, int least, int most) {
  if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), IsDigit))
    return std::nullopt;
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (value < least || value > most) return std::nullopt;
  return value;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t dot = text.find('.');
    words.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return words;
    text.remove_prefix(dot + 1);
  }
}

// What the words between the braces (the width aside) name.
std::optional<Placeholder> Named(std::string_view inside) {
  const std::vector<std::string_view> words = Words(inside);
  Placeholder p;
  if (words.size() == 1) {
    if (words[0] == "board")
      p.value = TemplateValue::Board;
    else if (words[0] == "date")
      p.value = TemplateValue::Today;
    else
      return std::nullopt;
    return p;
  }
  if (words.size() != 3) return std::nullopt;
  const BulletinSectionInfo* info = nullptr;
  for (const BulletinSectionInfo& each : BulletinSections())
    if (each.word == words[0]) info = &each;
  const std::optional<int> rank = Number(words[1], 1, kMostRanks);
  if (!info || !rank) return std::nullopt;
  p.section = info->section;
  p.rank = *rank;
  if (words[2] == "name")
    p.value = TemplateValue::Name;
  else if (words[2] == "city")
    p.value = TemplateValue::City;
  else if (words[2] == "count" && info->by == RankedBy::Count)
    p.value = TemplateValue::Count;
  else if (words[2] == "date" && info->by == RankedBy::Day)
    p.value = TemplateValue::Date;
  else
    return std::nullopt;
  return p;
}

// Text cut or padded with blanks to `width` columns.
std::string Fitted(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// A number right-aligned in `width` columns, or asterisks where it does
// not fit: a number cut short would be a wrong one.
std::string FittedNumber(const std::string& digits, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (digits.size() > w) return std::string(w, '*');
  return std::string(w - digits.size(), ' ') + digits;
}

std::string Filled(const Placeholder& p, const BulletinRankings& rankings, std::string_view board,
                   int today) {
  switch (p.value) {
    case TemplateValue::Board: {
      const std::string name = BoardText(board);
      return p.width ? Fitted(name, *p.width) : name;
    }
    case TemplateValue::Today:
      return Fitted(IsoDate(today), p.width.value_or(kDateColumns));
    default:
      break;
  }
  const std::vector<RankedUser>& users = rankings.Of(p.section).Users();
  const RankedUser* user = static_cast<std::size_t>(p.rank) <= users.size()
                               ? &users[static_cast<std::size_t>(p.rank) - 1]
                               : nullptr;
  switch (p.value) {
    case TemplateValue::Name: {
      const int width = p.width.value_or(UserNameWidth);
      return Fitted(user ? BoardText(user->name) : std::string(), width);
    }
    case TemplateValue::City: {
      const int width = p.width.value_or(CityStateWidth);
      return Fitted(user ? BoardText(user->city) : std::string(), width);
    }
    case TemplateValue::Count: {
      const int width = p.width.value_or(kCountColumns);
      return user ? FittedNumber(std::to_string(user->value), width) : Fitted({}, width);
    }
    case TemplateValue::Date:
      return Fitted(user ? IsoDate(user->value) : std::string(), p.width.value_or(kDateColumns));
    default:
      return {};
  }
}

}  // namespace

std::optional<TemplateError> ParseTemplate(std::string_view text, ParsedTemplate& parsed) {
  parsed = {};
  int line = 1;
  std::size_t textFrom = 0;
  const auto textUpTo = [&](std::size_t end) {
    if (end > textFrom) parsed.pieces.push_back({textFrom, end - textFrom, std::nullopt});
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') ++line;
    if (text[at] != '{') continue;
    const std::size_t length = PlaceholderLength(text, at);
    if (length == 0) continue;
    const std::string_view written = text.substr(at, length);
    std::string_view inside = written.substr(1, length - 2);
    std::optional<int> width;
    if (const std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
      width = Number(inside.substr(colon + 1), 1, kMostPlaceholderWidth);
      if (!width)
        return TemplateError{line, std::string(written),
                             "the width must be 1 to " + std::to_string(kMostPlaceholderWidth)};
      inside = inside.substr(0, colon);
    }
    std::optional<Placeholder> p = Named(inside);
    if (!p) return TemplateError{line, std::string(written), "unknown placeholder"};
    p->width = width;
    if (p->rank > 0) {
      int& most = parsed.ranks[static_cast<std::size_t>(p->section)];
      most = std::max(most, p->rank);
    }
    textUpTo(at);
    parsed.pieces.push_back({at, length, p});
    at += length - 1;
    textFrom = at + 1;
  }
  textUpTo(text.size());
  return std::nullopt;
}

std::string FillTemplate(std::string_view text, const ParsedTemplate& parsed,
                         const BulletinRankings& rankings, std::string_view board, int today) {
  std::string out;
  out.reserve(text.size());
  for (const ParsedTemplate::Piece& piece : parsed.pieces) {
    if (piece.placeholder)
      out += Filled(*piece.placeholder, rankings, board, today);
    else
      out.append(text.substr(piece.offset, piece.size));
  }
  return out;
}

}  // namespace vx::cli
