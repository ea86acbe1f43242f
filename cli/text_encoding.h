// Text conversions of the command-line companion: code page 437 text in
// UTF-8 as the screen shows it, command-line words (UTF-8) back to code
// page 437 for matching, and the quoting of CSV fields and JSON strings.
// The plain conversion of CP437 text to UTF-8 is Cp437ToUtf8 of
// platform/cp437.h.
#pragma once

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

// Appends a JSON string of the CP437 text: the double quotes, the text as
// UTF-8, with the double quote, the backslash and the control bytes 0 to
// 31 escaped (\n, \r, \t, \b, \f or \u00XX).
void AppendJsonString(OutputBuffer& out, std::string_view cp437);

// The text with bytes 0 to 31 and 127 written as \xHH and the rest as
// UTF-8, for messages that must not act on the terminal.
std::string EscapedForMessage(std::string_view cp437);

}  // namespace vx::cli
