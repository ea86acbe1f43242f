// Tests of text eight bytes at a time: a word of eight bytes read as one
// 64-bit number, each byte's answer in its high bit. Used where a text is
// mostly printable ASCII and its bytes can be copied as they are (the
// UTF-8 forms of CP437 text, CSV fields).
#pragma once

#include <bit>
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

// True when `wordPasses` holds for every whole word of a text of eight
// bytes or more, then for its last eight bytes, which may overlap them.
template <typename WordTest>
bool EveryWholeWord(std::string_view text, WordTest wordPasses) {
  const std::size_t n = text.size();
  const char* bytes = text.data();
  for (std::size_t i = 0; i + 8 <= n; i += 8)
    if (!wordPasses(Word(bytes + i))) return false;
  return wordPasses(Word(bytes + n - 8));
}

// True when `wordPasses` holds for every word of the text: its whole words,
// then its last eight bytes, which may overlap them; a text shorter than a
// word when `bytePasses` holds for each of its bytes.
template <typename WordTest, typename ByteTest>
bool EveryWord(std::string_view text, WordTest wordPasses, ByteTest bytePasses) {
  if (text.size() >= 8) return EveryWholeWord(text, wordPasses);
  for (const char ch : text)
    if (!bytePasses(static_cast<unsigned char>(ch))) return false;
  return true;
}

// The same for a text that lies in a larger buffer, the eight bytes from
// its start all readable: a text shorter than a word is read as one word,
// the bytes past its end taken as blanks, so `wordPasses` must pass a blank.
template <typename WordTest>
bool EveryWordInRoom(std::string_view text, WordTest wordPasses) {
  const std::size_t n = text.size();
  if (n >= 8) return EveryWholeWord(text, wordPasses);
  // The bits of the text's bytes, the first bytes the low ones on a
  // little-endian machine.
  const unsigned kept = 8 * static_cast<unsigned>(n);
  const std::uint64_t mask = n == 0 ? 0
                             : std::endian::native == std::endian::little
                                 ? ~std::uint64_t{0} >> (64 - kept)
                                 : ~std::uint64_t{0} << (64 - kept);
  return wordPasses((Word(text.data()) & mask) | (kOnes * ' ' & ~mask));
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
