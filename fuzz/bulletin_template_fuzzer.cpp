// The bulletin's template and text on any bytes. Layout of an input:
//   byte 0        the number of user records, 0 to 3;
//   per record    128 bytes (the last padded with blanks);
//   byte          the title's length (0 to 100), then the title;
//   the rest      the template.
// Checks:
// - ParseTemplate's pieces cover the template, in order and without a
//   gap; a placeholder piece is a brace, a lower-case letter, letters,
//   digits, dots and colons, and a brace, on one line;
// - an error names a placeholder of that form that stands in the template
//   on the line it gives;
// - FillTemplate gives every text piece back byte for byte and every
//   placeholder in its width (the natural one without a width), with no
//   control byte in what it filled in;
// - the plain and the ANSI bulletin of the records hold no line wider than
//   79 columns, no control byte but CR LF (and the ESC of SGR codes),
//   and, without those codes, are the same text but for the rules drawn;
// - BulletinForTerminal leaves no control byte but CR, LF and the ESC of
//   an SGR code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bulletin/bulletin_ranking.h"
#include "cli/bulletin/bulletin_template.h"
#include "cli/bulletin/bulletin_text.h"
#include "fuzz/fuzz_support.h"
#include "userfile/user_record.h"

namespace vx::fuzz {
namespace {

bool IsControl(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  return code < 0x20 || code == 0x7F;
}

// The end of an SGR code that begins at `at` (an ESC), or 0.
std::size_t SgrEnd(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at + 1] != '[') return 0;
  std::size_t end = at + 2;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
  return end < text.size() && text[end] == 'm' ? end + 1 : 0;
}

// The text without its SGR codes; aborts on any other control byte but
// CR and LF.
std::string WithoutSgr(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      const std::size_t end = SgrEnd(text, i);
      Check(end != 0, "an ESC that begins no SGR code");
      i = end - 1;
      continue;
    }
    Check(!IsControl(text[i]) || text[i] == '\r' || text[i] == '\n', "a control byte");
    plain += text[i];
  }
  return plain;
}

void CheckLines(std::string_view text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", from);
    const std::string_view line =
        text.substr(from, end == std::string_view::npos ? end : end - from);
    Check(line.size() <= static_cast<std::size_t>(cli::kBulletinColumns), "a line over 79");
    Check(line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos,
          "a line end but CR LF");
    if (end == std::string_view::npos) return;
    from = end + 2;
  }
}

bool PlaceholderForm(std::string_view text) {
  if (text.size() < 3 || text.front() != '{' || text.back() != '}') return false;
  if (text[1] < 'a' || text[1] > 'z') return false;
  for (const char ch : text.substr(1, text.size() - 2))
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == ':'))
      return false;
  return true;
}

// The columns a placeholder fills: its width, else the value's own.
std::size_t Columns(const cli::Placeholder& p, std::string_view title) {
  if (p.width) return static_cast<std::size_t>(*p.width);
  switch (p.value) {
    case cli::TemplateValue::Name:
      return UserNameWidth;
    case cli::TemplateValue::City:
      return CityStateWidth;
    case cli::TemplateValue::Count:
      return 5;
    case cli::TemplateValue::Board:
      return title.size();
    default:
      return 10;
  }
}

}  // namespace
}  // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vx;
  using namespace vx::fuzz;
  Input in(data, size);
  std::vector<UserRecord> records(static_cast<std::size_t>(in.Between(0, 3)));
  for (UserRecord& record : records)
    for (std::uint8_t& byte : record.bytes) byte = in.Byte();
  std::string title;
  for (int n = in.Between(0, 100); n > 0; --n) title += static_cast<char>(in.Byte());
  const std::string text = in.Rest();

  cli::ExcludedNames excluded;
  cli::RecordFilter filter;
  filter.all = (size & 1) != 0;
  std::array<int, 5> ranks{};
  ranks.fill(2);
  cli::ParsedTemplate parsed;
  const std::optional<cli::TemplateError> error = cli::ParseTemplate(text, parsed);
  if (error) {
    Check(PlaceholderForm(error->placeholder), "an error for no placeholder");
    std::size_t lineStart = 0;
    for (int line = 1; line < error->line; ++line) {
      lineStart = text.find('\n', lineStart);
      Check(lineStart != std::string::npos, "an error's line past the end");
      ++lineStart;
    }
    const std::size_t lineEnd = text.find('\n', lineStart);
    const std::string_view line(text.data() + lineStart,
                                (lineEnd == std::string::npos ? text.size() : lineEnd) - lineStart);
    Check(line.find(error->placeholder) != std::string_view::npos, "an error on another line");
  } else {
    for (std::size_t i = 0; i < ranks.size(); ++i) ranks[i] = parsed.ranks[i];
  }

  cli::BulletinRankings rankings(filter, excluded, ranks);
  for (std::size_t i = 0; i < records.size(); ++i)
    rankings.Add(static_cast<std::int64_t>(i) + 1, records[i]);

  if (!error) {
    std::size_t at = 0;
    const std::string filled = cli::FillTemplate(text, parsed, rankings, title, 20270102);
    std::size_t out = 0;
    for (const cli::ParsedTemplate::Piece& piece : parsed.pieces) {
      Check(piece.offset == at, "a gap between the pieces");
      at += piece.size;
      const std::string_view written(text.data() + piece.offset, piece.size);
      if (!piece.placeholder) {
        Check(filled.compare(out, piece.size, written) == 0, "a text piece changed");
        out += piece.size;
        continue;
      }
      Check(PlaceholderForm(written), "a placeholder of another form");
      const std::size_t columns = Columns(*piece.placeholder, title);
      Check(out + columns <= filled.size(), "a placeholder filled short");
      for (std::size_t i = out; i < out + columns; ++i)
        Check(!IsControl(filled[i]), "a control byte filled in");
      out += columns;
    }
    Check(at == text.size(), "the pieces end before the template");
    Check(out == filled.size(), "more filled in than the pieces");
    WithoutSgr(cli::BulletinForTerminal(filled));
  }

  const std::vector<cli::BulletinSection> sections = {
      cli::BulletinSection::Callers, cli::BulletinSection::Uploaders,
      cli::BulletinSection::Downloaders, cli::BulletinSection::Newest, cli::BulletinSection::Last};
  const std::string plain = cli::BulletinText(rankings, sections, title, 2, false);
  const std::string ansi = cli::BulletinText(rankings, sections, title, 2, true);
  CheckLines(plain);
  Check(WithoutSgr(plain) == plain, "a control byte in the plain bulletin");
  // Byte for byte the same, but where the plain rule's '-' and '=' are
  // drawn as ─ and ═.
  const std::string shown = WithoutSgr(ansi);
  Check(shown.size() == plain.size(), "the colours change the text's length");
  for (std::size_t i = 0; i < shown.size(); ++i)
    Check(shown[i] == plain[i] || (plain[i] == '-' && shown[i] == '\xc4') ||
              (plain[i] == '=' && shown[i] == '\xcd'),
          "the colours change the text");
  return 0;
}
