// Text conversions of the command-line companion: code page 437 text in
// UTF-8 as the screen shows it, command-line words (UTF-8) back to code
// page 437 for matching, and the quoting of CSV fields and JSON strings.
// The plain conversion of CP437 text to UTF-8 is Cp437ToUtf8 of
// platform/cp437.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "userfile/output_buffer.h"

namespace vx::cli {

// Appends the CP437 text in UTF-8 as vx's screen shows it: every byte as
// its character, codes 1 to 31 and 127 as the PC glyphs, 0 as a blank, so
// that no byte acts as a control and a line stays one line.
void AppendScreenUtf8(OutputBuffer& out, std::string_view cp437);

// A word of the command line in CP437: read as UTF-8 when it is valid
// UTF-8 whose every character CP437 holds, else taken byte for byte.
std::string ArgumentToCp437(std::string_view argument);

// Appends one CSV field by RFC 4180: as it is, or between double quotes
// with every double quote doubled when it holds a comma, a double quote,
// a CR or an LF.
void AppendCsvField(OutputBuffer& out, std::string_view text);
// The same written at `out` (at most 2 * size + 2 bytes); returns the end.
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
  if (n >= 4) {
    // Two four-byte pieces that cover the text; the rest of the word is 0.
    std::uint32_t first, last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + n - 4, 4);
    word = std::uint64_t{first} | std::uint64_t{last} << 32;
    return special(word);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char ch = bytes[i];
    if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') return true;
  }
  return false;
}

// Appends a JSON string of the CP437 text: the double quotes, the text as
// UTF-8, with the double quote, the backslash and the control bytes 0 to
// 31 escaped (\n, \r, \t, \b, \f or \u00XX).
void AppendJsonString(OutputBuffer& out, std::string_view cp437);
// The same written at `out` (at most 6 * size + 2 bytes); returns the end.
char* PutJsonString(char* out, std::string_view cp437);

// The text with bytes 0 to 31 and 127 written as \xHH and the rest as
// UTF-8, for messages that must not act on the terminal.
std::string EscapedForMessage(std::string_view cp437);

}  // namespace vx::cli
