// Tests of text eight bytes at a time: a word of eight bytes read as one
// 64-bit number, each byte's answer in its high bit. Used where a text is
// mostly printable ASCII and its bytes can be copied as they are (the
// UTF-8 forms of CP437 text, CSV fields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vx::ascii_words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The word at `bytes`.
inline std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// Set where a byte is 128 or more.
inline std::uint64_t NotAscii(std::uint64_t word) { return word & kHighs; }

// Set where a byte is not printable ASCII (32 to 126): 128 or more, 127
// (plus 1 sets its high bit) or below 32 (less 32 sets it). Once a byte is
// flagged, a byte after it may be flagged too (a carry or a borrow crosses
// into it): a false alarm, never a byte missed.
inline std::uint64_t NotPrintable(std::uint64_t word) {
  return (word | (word + kOnes) | (word - kOnes * 0x20)) & kHighs;
}

// Set where a byte may be `ch`: every byte that is, and perhaps one after a
// byte that is (the borrow of the test), never a byte missed.
inline std::uint64_t MaybeEqual(std::uint64_t word, char ch) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(ch));
  return (x - kOnes) & ~x & kHighs;
}

// True when `wordPasses` holds for every word of the text: its whole words,
// then its last eight bytes, which may overlap them; a text shorter than a
// word when `bytePasses` holds for each of its bytes.
template <typename WordTest, typename ByteTest>
bool EveryWord(std::string_view text, WordTest wordPasses, ByteTest bytePasses) {
  const std::size_t n = text.size();
  const char* bytes = text.data();
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (!bytePasses(static_cast<unsigned char>(bytes[i]))) return false;
    return true;
  }
  for (std::size_t i = 0; i + 8 <= n; i += 8)
    if (!wordPasses(Word(bytes + i))) return false;
  return wordPasses(Word(bytes + n - 8));
}

// Writes the text at `out` and returns the end: a word for which
// `plainWord` holds is copied as it is, every other byte goes through
// `putByte(out, code)`, which returns the end of what it wrote.
template <typename WordTest, typename PutByte>
char* PutByWords(char* out, std::string_view text, WordTest plainWord, PutByte putByte) {
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from != end) {
    if (end - from >= 8 && plainWord(Word(from))) {
      std::memcpy(out, from, 8);
      out += 8;
      from += 8;
      continue;
    }
    out = putByte(out, static_cast<std::uint8_t>(*from++));
  }
  return out;
}

}  // namespace vx::ascii_words
