#include "cli/text_encoding.h"

#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace vx::cli {

void AppendScreenUtf8(std::string& out, std::string_view cp437) {
  for (const char ch : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
}

void AppendText(std::string& out, std::string_view cp437, TextForm form) {
  switch (form) {
    case TextForm::Bytes:
      out += cp437;
      return;
    case TextForm::Utf8:
      out += Cp437ToUtf8(cp437);
      return;
    case TextForm::Screen:
      AppendScreenUtf8(out, cp437);
      return;
  }
}

void AppendLineForTerminal(std::string& out, std::string_view line) {
  static constexpr std::string_view kLineEnd = "\r\n", kPageEnd = "\f\r\n";
  if (line == kPageEnd) {
    out += line;
    return;
  }
  const bool ended = line.size() >= kLineEnd.size() && line.substr(line.size() - 2) == kLineEnd;
  AppendScreenUtf8(out, ended ? line.substr(0, line.size() - 2) : line);
  if (ended) out += kLineEnd;
}

std::string ArgumentToCp437(std::string_view argument) {
  std::string converted;
  std::size_t pos = 0;
  while (pos < argument.size()) {
    const std::optional<char32_t> cp = DecodeUtf8(argument, pos);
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

void AppendCsvField(std::string& out, std::string_view text) {
  // One pass over the text (find_first_of searches the set once per byte).
  bool needsQuotes = false;
  for (const char ch : text)
    if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') {
      needsQuotes = true;
      break;
    }
  if (!needsQuotes) {
    out += text;
    return;
  }
  out += '"';
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

namespace {

// One character of a JSON string: the double quote, the backslash and the
// control characters 0 to 31 escaped (\n, \r, \t, \b, \f or \u00XX), every
// other one as UTF-8.
void AppendJsonCharacter(std::string& out, char32_t cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (cp) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      break;
  }
  if (cp < 0x20 || cp == 0x7F) {
    out += "\\u00";
    out += kHex[cp >> 4];
    out += kHex[cp & 15];
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else {
    AppendUtf8(out, cp);
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view cp437) {
  out += '"';
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    AppendJsonCharacter(out, code < 0x80 ? char32_t{code} : Cp437ToUnicode(code));
  }
  out += '"';
}

void AppendJsonUtf8String(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (cp) {
      AppendJsonCharacter(out, *cp);
    } else {
      AppendJsonCharacter(out, 0xFFFD);
      ++pos;
    }
  }
  out += '"';
}

std::string EscapedForMessage(std::string_view cp437) {
  return EscapedForTerminal(Cp437ToUtf8(cp437));
}

}  // namespace vx::cli
