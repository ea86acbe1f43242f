// The bytes of an output as they are formatted. A writer reserves room,
// writes straight into it and commits what it wrote, so that a line costs
// no allocation and no bookkeeping per piece; the owner hands the bytes on
// in large chunks (View) and clears the buffer. The export, the report and
// vxutil's outputs are built this way.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace vx {

class OutputBuffer {
 public:
  // At least `room` writable bytes at the end of what is held; what is
  // held stays. The pointer is good until the next Reserve or Append.
  char* Reserve(std::size_t room) {
    if (capacity_ - size_ < room) Grow(room);
    return data_.get() + size_;
  }
  // The bytes written from the end of what is held up to `end` (within
  // the room last reserved) are now held too.
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void Append(char byte) {
    *Reserve(1) = byte;
    ++size_;
  }

  std::string_view View() const { return {data_.get(), size_}; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }

 private:
  void Grow(std::size_t room);

  std::unique_ptr<char[]> data_;  // not initialised: every byte held was written
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Writes a text of at most 16 bytes at `out` and returns the end: copies of
// fixed sizes, overlapping where the length needs it, so that the short
// texts of a record cost no call.
inline char* PutShort(char* out, std::string_view text) {
  const std::size_t n = text.size();
  const char* from = text.data();
  if (n >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + n - 4, from + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(out, from, 2);
    std::memcpy(out + n - 2, from + n - 2, 2);
  } else if (n == 1) {
    *out = *from;
  }
  return out + n;
}

// Writes the two digits of `value`, below 100, at `out` ("07" for 7), from
// a table of every pair; returns the end.
inline char* PutTwoDigits(char* out, std::uint32_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memcpy(out, kPairs + 2 * value, 2);
  return out + 2;
}

// Writes `value` in decimal at `out` (at most 10 digits); returns the end.
// Two digits at a time from a table: the numbers of a record, all below
// 100 000 and most below 10 000, are written millions of times in a large
// output, so those take no loop.
inline char* PutDecimal(char* out, std::uint32_t value) {
  const auto pair = [](char* at, std::uint32_t twoDigits) { PutTwoDigits(at, twoDigits); };
  if (value < 100) {
    if (value < 10) {
      *out = static_cast<char>('0' + value);
      return out + 1;
    }
    pair(out, value);
    return out + 2;
  }
  if (value < 10000) {
    const std::uint32_t high = value / 100;
    if (high < 10) {
      *out = static_cast<char>('0' + high);
      pair(out + 1, value % 100);
      return out + 3;
    }
    pair(out, high);
    pair(out + 2, value % 100);
    return out + 4;
  }
  int length = 5;
  for (std::uint32_t bound = 100000; length < 10 && value >= bound; bound *= 10) ++length;
  char* at = out + length;
  while (value >= 100) {
    at -= 2;
    pair(at, value % 100);
    value /= 100;
  }
  if (value >= 10)
    pair(at - 2, value);
  else
    at[-1] = static_cast<char>('0' + value);
  return out + length;
}

// The same for any integer, a minus sign before a negative one (at most
// 20 bytes).
inline char* PutDecimal(char* out, long long value) {
  if (value >= 0 && value <= 0xFFFFFFFFll)
    return PutDecimal(out, static_cast<std::uint32_t>(value));
  return std::to_chars(out, out + 20, value).ptr;
}

// Writes `value` in decimal at `out`, blank-filled on the left to `width`
// columns (a longer number takes its full length); returns the end. At
// most max(width, 20) bytes; a width of 16 at most.
inline char* PutRightAligned(char* out, long long value, int width) {
  constexpr std::string_view kBlanks = "                ";
  char digits[20];
  const auto length = static_cast<int>(PutDecimal(digits, value) - digits);
  if (length < width)
    out = PutShort(out, kBlanks.substr(0, static_cast<std::size_t>(width - length)));
  const std::string_view text(digits, static_cast<std::size_t>(length));
  if (length <= 16) return PutShort(out, text);
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace vx
