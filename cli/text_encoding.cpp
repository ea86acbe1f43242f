#include "cli/text_encoding.h"

#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace vx::cli {

namespace {

// Appends a code point as UTF-8.
void AppendCodePoint(std::string& out, char32_t cp) { vx::AppendUtf8(out, cp); }

// One UTF-8 character from text at pos, advancing pos; nothing when the
// bytes there are not a well-formed, shortest-form character.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  int extra;
  char32_t cp;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;  // cut short
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t next = byte(pos + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

void AppendUtf8(std::string& out, std::string_view cp437) {
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    if (code < 0x80)
      out += ch;
    else
      AppendCodePoint(out, Cp437ToUnicode(code));
  }
}

void AppendScreenUtf8(std::string& out, std::string_view cp437) {
  for (const char ch : cp437) AppendCodePoint(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendUtf8(out, cp437);
  return out;
}

std::string ArgumentToCp437(std::string_view argument) {
  std::string converted;
  std::size_t pos = 0;
  while (pos < argument.size()) {
    const std::optional<char32_t> cp = NextCodePoint(argument, pos);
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
    if (code < 0x20) {
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else if (code < 0x80) {
      out += ch;
    } else {
      AppendCodePoint(out, Cp437ToUnicode(code));
    }
  }
  out += '"';
}

std::string EscapedForMessage(std::string_view cp437) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    if (code < 0x20 || code == 0x7F) {
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else if (code < 0x80) {
      out += ch;
    } else {
      AppendCodePoint(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

}  // namespace vx::cli
