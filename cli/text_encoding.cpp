#include "cli/text_encoding.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace vx::cli {

void AppendScreenUtf8(std::string& out, std::string_view cp437) {
  AppendText(out, cp437, TextForm::Screen);
}

char* PutText(char* out, std::string_view cp437, TextForm form) {
  switch (form) {
    case TextForm::Bytes:
      if (!cp437.empty()) std::memcpy(out, cp437.data(), cp437.size());
      return out + cp437.size();
    case TextForm::Screen:
      return PutCp437Glyphs(out, cp437);
  }
  return out;
}

bool TextStaysAsItIs(std::string_view cp437, TextForm form) {
  switch (form) {
    case TextForm::Bytes:
      return true;
    case TextForm::Screen:
      return ascii_words::EveryWord(
          cp437, [](std::uint64_t word) { return ascii_words::NotPrintable(word) == 0; },
          [](unsigned char code) { return code >= 0x20 && code < 0x7F; });
  }
  return false;
}

void AppendText(OutputBuffer& out, std::string_view cp437, TextForm form) {
  out.Commit(PutText(out.Reserve(cp437.size() * kLongestTextOfByte), cp437, form));
}

void AppendText(std::string& out, std::string_view cp437, TextForm form) {
  const std::size_t had = out.size();
  // Growing the string may move its bytes, so the place to write is taken from data() afterwards.
  // Ten ASCII bytes grow it by 30, and the second resize cuts it back to the 10 written.
  out.resize(had + cp437.size() * kLongestTextOfByte);
  out.resize(static_cast<std::size_t>(PutText(out.data() + had, cp437, form) - out.data()));
}

namespace {

// A line vx writes as a terminal may show it, written at `out` (room for
// kLongestTextOfByte bytes a byte).
char* PutLineForTerminal(char* out, std::string_view line) {
  static constexpr std::string_view kLineEnd = "\r\n", kPageEnd = "\f\r\n";
  // Tested before the general case, which would treat the form feed as data and turn it into a
  // glyph.
  if (line == kPageEnd) return PutText(out, line, TextForm::Bytes);
  // The size is checked first because size() - 2 would wrap round on a shorter line and substr
  // would throw.
  const bool ended = line.size() >= kLineEnd.size() && line.substr(line.size() - 2) == kLineEnd;
  out = PutText(out, ended ? line.substr(0, line.size() - 2) : line, TextForm::Screen);
  return ended ? PutText(out, kLineEnd, TextForm::Bytes) : out;
}

}  // namespace

void AppendLineForTerminal(OutputBuffer& out, std::string_view line) {
  out.Commit(PutLineForTerminal(out.Reserve(line.size() * kLongestTextOfByte), line));
}

void AppendLineForTerminal(std::string& out, std::string_view line) {
  const std::size_t had = out.size();
  out.resize(had + line.size() * kLongestTextOfByte);
  out.resize(static_cast<std::size_t>(PutLineForTerminal(out.data() + had, line) - out.data()));
}

std::string ArgumentToCp437(std::string_view argument) {
  std::string converted;
  std::size_t pos = 0;
  while (pos < argument.size()) {
    const std::optional<char32_t> cp = DecodeUtf8(argument, pos);
    // All or nothing: one bad sequence, or one character CP437 lacks, returns the whole word
    // unchanged, never a mixture. "é" in UTF-8 (C3 A9) becomes the byte 82, while a lone byte 82
    // is not UTF-8 and stays 82, so both match the same record text.
    if (!cp) return std::string(argument);
    if (*cp < 0x80) {
      converted += static_cast<char>(*cp);
      continue;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(*cp);
    if (!code) return std::string(argument);
    converted += static_cast<char>(*code);
  }
  return converted;
}

char* PutCsvField(char* out, std::string_view text) {
  if (!CsvNeedsQuotes(text)) return PutText(out, text, TextForm::Bytes);
  *out++ = '"';
  for (const char ch : text) {
    // Writes the extra quote, and the line after it the character itself: a"b becomes "a""b", 3
    // bytes to 6. A text of nothing but quotes reaches the limit of 2 * size + 2.
    if (ch == '"') *out++ = '"';
    *out++ = ch;
  }
  *out++ = '"';
  return out;
}

void AppendCsvField(std::string& out, std::string_view text) {
  const std::size_t had = out.size();
  out.resize(had + 2 * text.size() + 2);
  out.resize(static_cast<std::size_t>(PutCsvField(out.data() + had, text) - out.data()));
}

namespace {

// One character of a JSON string written at `out` (at most 6 bytes): the
// double quote, the backslash and the control characters 0 to 31 and 127
// escaped (\n, \r, \t, \b, \f or \u00XX), every other one as UTF-8.
char* PutJsonCharacter(char* out, char32_t cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto escape = [&out](char letter) {
    *out++ = '\\';
    *out++ = letter;
    return out;
  };
  switch (cp) {
    case '"':
      return escape('"');
    case '\\':
      return escape('\\');
    case '\n':
      return escape('n');
    case '\r':
      return escape('r');
    case '\t':
      return escape('t');
    case '\b':
      return escape('b');
    case '\f':
      return escape('f');
    default:
      break;
  }
  if (cp < 0x20 || cp == 0x7F) {
    out[0] = '\\';
    out[1] = 'u';
    out[2] = '0';
    out[3] = '0';
    out[4] = kHex[cp >> 4];
    out[5] = kHex[cp & 15];
    return out + 6;
  }
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
    return out;
  }
  return PutUtf8(out, cp);
}

// The longest a character takes in a JSON string.
constexpr std::size_t kLongestJsonCharacter = 6;

}  // namespace

char* PutJsonString(char* out, std::string_view cp437) {
  using namespace ascii_words;
  *out++ = '"';
  // Plain printable ASCII, the most of any name, is copied eight bytes at
  // a time; the rest byte by byte, every control byte as its glyph.
  out = PutByWords(
      out, cp437,
      [](std::uint64_t word) {
        return (NotPrintable(word) | MaybeEqual(word, '"') | MaybeEqual(word, '\\')) == 0;
      },
      [](char* at, std::uint8_t code) {
        if (code >= 0x20 && code < 0x7F && code != '"' && code != '\\') {
          *at = static_cast<char>(code);
          return at + 1;
        }
        if (code == '"' || code == '\\') return PutJsonCharacter(at, code);
        return PutUtf8(at, Cp437ToUnicode(code));
      });
  *out++ = '"';
  return out;
}

void AppendJsonString(std::string& out, std::string_view cp437) {
  const std::size_t had = out.size();
  out.resize(had + kLongestJsonCharacter * cp437.size() + 2);
  out.resize(static_cast<std::size_t>(PutJsonString(out.data() + had, cp437) - out.data()));
}

void AppendJsonUtf8String(std::string& out, std::string_view utf8) {
  out += '"';
  char bytes[kLongestJsonCharacter];
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (!cp) {
      // Each undecodable byte gives one U+FFFD, and stepping over just that byte guarantees that
      // the loop ends.
      cp = 0xFFFD;
      ++pos;
    }
    out.append(bytes, PutJsonCharacter(bytes, *cp));
  }
  out += '"';
}

std::string EscapedForMessage(std::string_view cp437) {
  // Converted first and escaped second, so EscapedForTerminal works on UTF-8, not on CP437 bytes.
  return EscapedForTerminal(Cp437ToUtf8(cp437));
}

}  // namespace vx::cli
