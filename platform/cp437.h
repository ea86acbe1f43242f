// Code page 437 and Unicode. One table of our own: codes 1-31 and 127 are
// the PC glyphs (☺ ☻ ♥ … ⌂), 0 is a blank and 255 a no-break space, so no
// byte ever reaches the terminal as a control character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

char32_t Cp437ToUnicode(std::uint8_t code);
// A typed character back to its code (with the usual aliases, β → 225,
// µ → 230); nothing for a character that CP437 cannot hold.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// Appends a code point to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// Writes a code point at `out` as UTF-8 (1 to 4 bytes); returns the end.
char* PutUtf8(char* out, char32_t codePoint);
// The most UTF-8 bytes one CP437 character takes.
inline constexpr std::size_t kLongestUtf8OfCp437 = 3;

// One character of UTF-8 text at `pos`: its code point, with `pos` moved
// past it. Nothing, and `pos` unchanged, when the bytes there are not a
// well-formed, shortest-form character: a stray continuation byte, a
// character cut short, an overlong form, a surrogate, a value past
// U+10FFFF, or `pos` at the end of the text.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// CP437 text in UTF-8: bytes 0 to 127 unchanged (control bytes stay control
// bytes, so a CR is still a CR), bytes 128 to 255 as their characters (255
// as a no-break space).
std::string Cp437ToUtf8(std::string_view cp437);
// The same written at `out` (room for kLongestUtf8OfCp437 bytes a
// character); returns the end.
char* PutCp437AsUtf8(char* out, std::string_view cp437);
// CP437 text in UTF-8 as the screen shows it: every byte as its glyph, so
// that none is a control character. Written at `out` (room for
// kLongestUtf8OfCp437 bytes a character); returns the end.
char* PutCp437Glyphs(char* out, std::string_view cp437);

// Host text (a path, a setting) as a message may show it on a terminal:
// every well-formed UTF-8 character as it is, except the controls (0 to
// 31, 127 and the C1 range 128 to 159), which are written as \xHH for
// each of their bytes, as is every byte that is not well-formed UTF-8. So
// nothing quoted in a message can act on the terminal.
std::string EscapedForTerminal(std::string_view text);

}  // namespace vx
