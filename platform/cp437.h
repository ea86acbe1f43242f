// Code page 437 and Unicode. One table of our own: codes 1-31 and 127 are
// the PC glyphs (☺ ☻ ♥ … ⌂), 0 is a blank and 255 a no-break space, so no
// byte ever reaches the terminal as a control character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

char32_t Cp437ToUnicode(std::uint8_t code);
// A typed character back to its code (with the usual aliases, β → 225,
// µ → 230); nothing for a character that CP437 cannot hold.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// Appends a code point to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace vx
