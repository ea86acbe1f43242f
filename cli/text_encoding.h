// Text conversions of the command-line companion: code page 437 text in
// UTF-8 or as the screen shows it, command-line words (UTF-8) back to code
// page 437 for matching, the quoting of CSV fields and JSON strings, and
// vx's own lines made safe for a terminal. The plain conversion of CP437
// text to UTF-8 is Cp437ToUtf8 of platform/cp437.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "userfile/output_buffer.h"

namespace vx::cli {

// How an output writes the code page 437 text of a record.
enum class TextForm {
  Bytes,   // as stored, byte for byte
  Utf8,    // UTF-8: bytes 128 to 255 as their characters, the rest as they are
  Screen,  // UTF-8 as vx's screen shows it: every byte as its glyph
};

// The most bytes one CP437 byte takes in any form.
inline constexpr std::size_t kLongestTextOfByte = 3;

// Appends the CP437 text in the form asked for.
void AppendText(std::string& out, std::string_view cp437, TextForm form);
void AppendText(OutputBuffer& out, std::string_view cp437, TextForm form);
// The same written at `out` (room for kLongestTextOfByte bytes a byte);
// returns the end.
char* PutText(char* out, std::string_view cp437, TextForm form);

// Appends the CP437 text in UTF-8 as vx's screen shows it: every byte as
// its character, codes 1 to 31 and 127 as the PC glyphs, 0 as a blank, so
// that no byte acts as a control and a line stays one line.
void AppendScreenUtf8(std::string& out, std::string_view cp437);

// Appends one line of a file vx writes (the export's and the report's
// lines, CR LF ended) as a terminal may show it: every byte before the
// closing CR LF as the screen shows it, the CR LF kept, and the report's
// page end, a line of a form feed alone, kept as it is. So the data in the
// line shows and never acts, and the layout stays.
void AppendLineForTerminal(std::string& out, std::string_view line);
void AppendLineForTerminal(OutputBuffer& out, std::string_view line);

// A word of the command line in CP437: read as UTF-8 when it is valid
// UTF-8 whose every character CP437 holds, else taken byte for byte.
std::string ArgumentToCp437(std::string_view argument);

// Appends one CSV field by RFC 4180: as it is, or between double quotes
// with every double quote doubled when it holds a comma, a double quote,
// a CR or an LF.
void AppendCsvField(std::string& out, std::string_view text);
// The same written at `out` (room for 2 * size + 2 bytes); returns the end.
char* PutCsvField(char* out, std::string_view text);
// True when a CSV field of the text needs quotes: it holds a comma, a
// double quote, a CR or an LF. Eight bytes at a time: a byte equal to one
// of them is a zero byte of the word XORed with it.
inline bool CsvNeedsQuotes(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const auto holds = [](std::uint64_t word, char ch) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(ch));
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  const auto special = [&holds](std::uint64_t word) {
    return holds(word, ',') || holds(word, '"') || holds(word, '\r') || holds(word, '\n');
  };
  const std::size_t n = text.size();
  const char* bytes = text.data();
  std::uint64_t word = 0;
  if (n >= 8) {
    // Whole words, then the last eight bytes, which may overlap the words.
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, bytes + i, 8);
      if (special(word)) return true;
    }
    std::memcpy(&word, bytes + n - 8, 8);
    return special(word);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char ch = bytes[i];
    if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') return true;
  }
  return false;
}

// True when every byte of the text is printable ASCII (32 to 126) and
// none is a comma or a double quote: such a text is written as it is in
// every form, and as a CSV field without quotes. Eight bytes at a time,
// as CsvNeedsQuotes.
inline bool CsvPlain(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const auto plain = [](std::uint64_t word) {
    // A byte of 128 or more, of 127 (plus 1 sets its high bit) or below 32
    // (less 32 sets it), the bytes being below 128 so that no carry
    // crosses a byte; a false alarm only sends the text the long way.
    const std::uint64_t outside = (word | (word + kOnes) | (word - kOnes * 0x20)) & kHighs;
    const std::uint64_t comma = word ^ (kOnes * ','), quote = word ^ (kOnes * '"');
    const std::uint64_t special = ((comma - kOnes) & ~comma) | ((quote - kOnes) & ~quote);
    return outside == 0 && (special & kHighs) == 0;
  };
  const std::size_t n = text.size();
  const char* bytes = text.data();
  std::uint64_t word = 0;
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, bytes + i, 8);
      if (!plain(word)) return false;
    }
    std::memcpy(&word, bytes + n - 8, 8);
    return plain(word);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto ch = static_cast<unsigned char>(bytes[i]);
    if (ch < 0x20 || ch > 0x7E || ch == ',' || ch == '"') return false;
  }
  return true;
}

// Appends a JSON string of the CP437 text: the double quotes, the text as
// UTF-8, with the double quote, the backslash and the control bytes 0 to
// 31 and 127 escaped (\n, \r, \t, \b, \f or \u00XX), so that the string
// holds no control character at all.
void AppendJsonString(std::string& out, std::string_view cp437);
// The same written at `out` (room for 6 * size + 2 bytes); returns the end.
char* PutJsonString(char* out, std::string_view cp437);

// Appends a JSON string of text that is UTF-8 already, escaped as
// AppendJsonString escapes it; a byte that is not part of a well-formed
// character becomes U+FFFD.
void AppendJsonUtf8String(std::string& out, std::string_view utf8);

// The CP437 text in UTF-8 with its control bytes written as \xHH, for
// messages that must not act on the terminal.
std::string EscapedForMessage(std::string_view cp437);

}  // namespace vx::cli
