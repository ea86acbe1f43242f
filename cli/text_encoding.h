// Text conversions of the command-line companion: code page 437 text in
// UTF-8 as the screen shows it, command-line words (UTF-8) back to code
// page 437 for matching, the quoting of CSV fields and JSON strings, and
// vx's own lines made safe for a terminal. The plain conversion of CP437
// text to UTF-8 is Cp437ToUtf8 of platform/cp437.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii_words.h"
#include "userfile/output_buffer.h"
#include "userfile/user_record.h"

namespace vx::cli {

// How an output writes the code page 437 text of a record.
enum class TextForm {
  Bytes,   // as stored, byte for byte (--cp437)
  Screen,  // UTF-8 as vx's screen shows it: every byte as its glyph, so
           // that no NUL or control byte reaches another program
};

// A record's text as the outputs that trim it (csv, json, show) write it:
// without its trailing blanks, and in UTF-8 without its trailing NULs too,
// which some boards pad their fields with as others pad with blanks. As
// stored only the blanks go, as in vx's export; the NULs stay with the
// bytes. A blank or NUL inside the text stays either way. The blanks go a
// word at a time; only a text that then ends in a NUL, which few do, is
// looked at byte by byte.
inline std::string_view TrimmedText(std::string_view cp437, TextForm form) {
  std::string_view text = TrimTrailingBlanks(cp437);
  if (form == TextForm::Bytes) return text;
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// The most bytes one CP437 byte takes in any form.
inline constexpr std::size_t kLongestTextOfByte = 3;

// Appends the CP437 text in the form asked for.
void AppendText(std::string& out, std::string_view cp437, TextForm form);
void AppendText(OutputBuffer& out, std::string_view cp437, TextForm form);
// The same written at `out` (room for kLongestTextOfByte bytes a byte);
// returns the end.
char* PutText(char* out, std::string_view cp437, TextForm form);

// True when the CP437 text is written in `form` exactly as it is stored:
// always as bytes, as the screen shows it when it is all printable ASCII
// (32 to 126).
bool TextStaysAsItIs(std::string_view cp437, TextForm form);

// Appends, in the form asked for, the CP437 text that put(at) writes at
// `at` (at most `longest` bytes; put returns its end). The text is written
// straight into `out`, and only one holding a byte that the form changes
// is converted, from a copy: most lines of most files go out in one pass.
template <typename Put>
void AppendPutText(OutputBuffer& out, std::size_t longest, TextForm form, Put put) {
  char* const at = out.Reserve(longest * kLongestTextOfByte);
  char* const end = put(at);
  const std::string_view text(at, static_cast<std::size_t>(end - at));
  if (TextStaysAsItIs(text, form)) {
    out.Commit(end);
    return;
  }
  const std::string copy(text);
  out.Commit(PutText(at, copy, form));
}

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
// The CSV tests of one word of eight bytes: no byte is a comma, a double
// quote, a CR or an LF; every byte is printable ASCII (32 to 126) and none
// a comma or a double quote. A blank passes both. (Objects, not functions,
// so that the word loops take them in.)
inline constexpr auto CsvWordHasNoSpecial = [](std::uint64_t word) {
  using namespace ascii_words;
  return (MaybeEqual(word, ',') | MaybeEqual(word, '"') | MaybeEqual(word, '\r') |
          MaybeEqual(word, '\n')) == 0;
};
inline constexpr auto CsvWordIsPlain = [](std::uint64_t word) {
  using namespace ascii_words;
  return (NotPrintable(word) | MaybeEqual(word, ',') | MaybeEqual(word, '"')) == 0;
};

// True when a CSV field of the text needs quotes: it holds a comma, a
// double quote, a CR or an LF. Eight bytes at a time.
inline bool CsvNeedsQuotes(std::string_view text) {
  return !ascii_words::EveryWord(text, CsvWordHasNoSpecial, [](unsigned char ch) {
    return ch != ',' && ch != '"' && ch != '\r' && ch != '\n';
  });
}

// True when every byte of the text is printable ASCII (32 to 126) and
// none is a comma or a double quote: such a text is written as it is in
// every form, and as a CSV field without quotes. Eight bytes at a time; a
// false alarm only sends a text the long way.
inline bool CsvPlain(std::string_view text) {
  return ascii_words::EveryWord(text, CsvWordIsPlain, [](unsigned char ch) {
    return ch >= 0x20 && ch <= 0x7E && ch != ',' && ch != '"';
  });
}

// The same two for a text in a larger buffer whose eight bytes from the
// text's start may all be read (a CSV row as it is written): a text
// shorter than a word is tested as one word.
inline bool CsvNeedsQuotesInRoom(std::string_view text) {
  return !ascii_words::EveryWordInRoom(text, CsvWordHasNoSpecial);
}
inline bool CsvPlainInRoom(std::string_view text) {
  return ascii_words::EveryWordInRoom(text, CsvWordIsPlain);
}

// True when the text, in the form asked for, is the same bytes and holds
// no double quote: between double quotes it is a CSV field as it stands.
// As stored any bytes are; in UTF-8 printable ASCII (32 to 126).
inline bool CsvQuotableAsIs(std::string_view text, TextForm form) {
  using namespace ascii_words;
  if (form == TextForm::Bytes)
    return EveryWord(
        text, [](std::uint64_t word) { return MaybeEqual(word, '"') == 0; },
        [](unsigned char ch) { return ch != '"'; });
  return EveryWord(
      text, [](std::uint64_t word) { return (NotPrintable(word) | MaybeEqual(word, '"')) == 0; },
      [](unsigned char ch) { return ch >= 0x20 && ch <= 0x7E && ch != '"'; });
}

// Appends a JSON string of the CP437 text: the double quotes, the text in
// UTF-8 as the screen shows it (control bytes 1 to 31 and 127 as their PC
// glyphs, NUL as a blank), the double quote and the backslash escaped. So
// the string holds no control character, raw or escaped.
void AppendJsonString(std::string& out, std::string_view cp437);
// The same written at `out` (room for 6 * size + 2 bytes); returns the end.
char* PutJsonString(char* out, std::string_view cp437);

// Appends a JSON string of text that is UTF-8 already (a host path): the
// double quote, the backslash and the control characters 0 to 31 and 127
// escaped (\n, \r, \t, \b, \f or \u00XX); a byte that is not part of a
// well-formed character becomes U+FFFD.
void AppendJsonUtf8String(std::string& out, std::string_view utf8);

// The CP437 text in UTF-8 with its control bytes written as \xHH, for
// messages that must not act on the terminal.
std::string EscapedForMessage(std::string_view cp437);

}  // namespace vx::cli
