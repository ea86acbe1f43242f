#include "cli/record_filter.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/ascii.h"
#include "userfile/output_buffer.h"

namespace vx::cli {

namespace {

constexpr int kLevelLowest = -32768, kLevelHighest = 32767;

// A signed decimal number at the start of text, advancing past it.
bool TakeNumber(std::string_view& text, int& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but not a plus sign, as wanted.
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr == first) return false;
  text.remove_prefix(static_cast<std::size_t>(ptr - first));
  // By now the digits are consumed and value is set, even when the range test fails, so callers
  // must drop both on false.
  return value >= kLevelLowest && value <= kLevelHighest;
}

// Reads text[at] and text[at + 1] without a bounds check; ParseCallDate tests for a length of 8
// first.
bool TwoDigits(std::string_view text, std::size_t at, int& value) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  value = (a - '0') * 10 + (b - '0');
  return true;
}

}  // namespace

bool ParseLevelRange(std::string_view text, int& min, std::optional<int>& max) {
  max.reset();
  if (!TakeNumber(text, min)) return false;
  if (text.empty()) return true;
  // The number stops at the first character that cannot continue it, so "-5--1" gives -5 and
  // leaves "--1": one dash separates, the other is the sign of -1.
  if (text.front() != '-') return false;
  text.remove_prefix(1);
  int high = 0;
  if (!TakeNumber(text, high) || !text.empty() || high < min) return false;
  max = high;
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

namespace {

// The day as a number YYYYMMDD when it is a real one.
std::optional<int> RealDay(int year, int month, int day) {
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return year * 10000 + month * 100 + day;
}

}  // namespace

std::optional<int> ParseCallDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  int month = 0, day = 0, yy = 0;
  if (!TwoDigits(text, 0, month) || !TwoDigits(text, 3, day) || !TwoDigits(text, 6, yy))
    return std::nullopt;
  return RealDay(yy >= 80 ? 1900 + yy : 2000 + yy, month, day);
}

std::optional<int> ParseDay(std::string_view text) {
  if (text.size() != 10) return ParseCallDate(text);
  int century = 0, yy = 0, month = 0, day = 0;
  if (text[4] != '-' || text[7] != '-' || !TwoDigits(text, 0, century) || !TwoDigits(text, 2, yy) ||
      !TwoDigits(text, 5, month) || !TwoDigits(text, 8, day))
    return std::nullopt;
  return RealDay(century * 100 + yy, month, day);
}

std::optional<int> ParseCallTime(std::string_view lastCall) {
  if (lastCall.size() != 14 || lastCall[8] != ' ' || lastCall[11] != ':') return std::nullopt;
  int hour = 0, minute = 0;
  if (!TwoDigits(lastCall, 9, hour) || !TwoDigits(lastCall, 12, minute) || hour > 23 || minute > 59)
    return std::nullopt;
  return hour * 60 + minute;
}

namespace {

char* PutIsoDay(char* out, int year, int month, int day) {
  out = PutTwoDigits(out, static_cast<std::uint32_t>(year / 100 % 100));
  out = PutTwoDigits(out, static_cast<std::uint32_t>(year % 100));
  *out++ = '-';
  out = PutTwoDigits(out, static_cast<std::uint32_t>(month));
  *out++ = '-';
  return PutTwoDigits(out, static_cast<std::uint32_t>(day));
}

}  // namespace

char* PutIsoLastCall(char* out, std::string_view lastCall) {
  const std::optional<int> day = ParseCallDate(lastCall.substr(0, 8));
  if (!day) return out;
  // The century of the day, then the digits as the field holds them: YY,
  // MM, DD, and " HH:MM" when the time is a real one.
  out = PutTwoDigits(out, static_cast<std::uint32_t>(*day / 1000000));
  const char* text = lastCall.data();
  out[0] = text[6];
  out[1] = text[7];
  out[2] = '-';
  out[3] = text[0];
  out[4] = text[1];
  out[5] = '-';
  out[6] = text[3];
  out[7] = text[4];
  out += 8;
  if (!ParseCallTime(lastCall)) return out;
  std::memcpy(out, text + 8, 6);
  return out + 6;
}

std::optional<int> PackedDateDay(PackedDate date) {
  const DateFields fields = UnpackDate(date);
  return RealDay(fields.year, fields.month, fields.day);
}

char* PutIsoPackedDate(char* out, PackedDate date) {
  const DateFields fields = UnpackDate(date);
  if (!RealDay(fields.year, fields.month, fields.day)) return out;
  return PutIsoDay(out, fields.year, fields.month, fields.day);
}

char* PutIsoDate(char* out, int day) {
  return PutIsoDay(out, day / 10000, day / 100 % 100, day % 100);
}

std::string IsoDate(int day) {
  // Exactly the ten characters, with no terminating NUL, hence the string built from two pointers.
  char text[10];
  return std::string(text, PutIsoDate(text, day));
}

bool IsNoCallDate(std::string_view firstEight) {
  if (firstEight == "00-00-00") return true;
  // The explicit length 2 keeps the NUL in the set, where a plain literal would end before it.
  // Empty text counts as no date too.
  return firstEight.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

bool NamePatternMatches(std::string_view pattern, std::string_view name) {
  // The usual greedy match with one point to go back to: the last "*" seen
  // and the name position it was tried at.
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // The star takes one more character and the rest is retried: "*ab" on "aab" fails at the
      // second a, then matches from there.
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool PassesFilter(const RecordFilter& filter, const UserRecord& record) {
  const int level = SecurityLevel(record);
  if (filter.levelMin && level < *filter.levelMin) return false;
  if (filter.levelMax && level > *filter.levelMax) return false;
  if (filter.calledSince || filter.calledBefore) {
    const std::optional<int> called = ParseCallDate(LastCall(record).substr(0, 8));
    if (!called) return false;
    if (filter.calledSince && *called < *filter.calledSince) return false;
    // The upper day is excluded, so 19940101 and 19940201 together select exactly January 1994.
    if (filter.calledBefore && *called >= *filter.calledBefore) return false;
  }
  // Without the trim, a pattern such as "*SON" would fail on the blanks that pad the stored name.
  if (filter.name && !NamePatternMatches(*filter.name, TrimTrailingBlanks(UserName(record))))
    return false;
  return true;
}

}  // namespace vx::cli
