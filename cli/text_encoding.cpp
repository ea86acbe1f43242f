#include "cli/text_encoding.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace vx::cli {

void AppendScreenUtf8(OutputBuffer& out, std::string_view cp437) {
  char* at = out.Reserve(cp437.size() * kLongestUtf8OfCp437);
  for (const char ch : cp437) at = PutUtf8(at, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  out.Commit(at);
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

char* PutCsvField(char* out, std::string_view text) {
  if (!CsvNeedsQuotes(text)) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  *out++ = '"';
  for (const char ch : text) {
    if (ch == '"') *out++ = '"';
    *out++ = ch;
  }
  *out++ = '"';
  return out;
}

void AppendCsvField(OutputBuffer& out, std::string_view text) {
  out.Commit(PutCsvField(out.Reserve(2 * text.size() + 2), text));
}

char* PutJsonString(char* out, std::string_view cp437) {
  static constexpr char kHex[] = "0123456789abcdef";
  static constexpr char kControl[4] = {'\\', 'u', '0', '0'};  // then two hex digits
  *out++ = '"';
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    if (code >= 0x20 && code < 0x80 && ch != '"' && ch != '\\') {
      *out++ = ch;
      continue;
    }
    char escape = 0;
    switch (ch) {
      case '"':
        escape = '"';
        break;
      case '\\':
        escape = '\\';
        break;
      case '\n':
        escape = 'n';
        break;
      case '\r':
        escape = 'r';
        break;
      case '\t':
        escape = 't';
        break;
      case '\b':
        escape = 'b';
        break;
      case '\f':
        escape = 'f';
        break;
      default:
        break;
    }
    if (escape != 0) {
      *out++ = '\\';
      *out++ = escape;
    } else if (code < 0x20) {
      std::memcpy(out, kControl, sizeof kControl);
      out[4] = kHex[code >> 4];
      out[5] = kHex[code & 15];
      out += 6;
    } else {
      out = PutUtf8(out, Cp437ToUnicode(code));
    }
  }
  *out++ = '"';
  return out;
}

void AppendJsonString(OutputBuffer& out, std::string_view cp437) {
  out.Commit(PutJsonString(out.Reserve(6 * cp437.size() + 2), cp437));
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
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

}  // namespace vx::cli
