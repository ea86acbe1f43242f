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

void AppendJsonString(std::string& out, std::string_view cp437) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      default:
        break;
    }
    if (code < 0x20 || code == 0x7F) {
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else if (code < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  out += '"';
}

std::string EscapedForMessage(std::string_view cp437) {
  return EscapedForTerminal(Cp437ToUtf8(cp437));
}

}  // namespace vx::cli
