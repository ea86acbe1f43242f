// Which records an output of the command-line companion takes: by default
// the listable ones, as vx's listings, report and export do, narrowed by
// security level, last-call date and a name pattern. Every test is made on
// the record as stored, before any LAST FIRST conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "userfile/user_record.h"

namespace vx::cli {

struct RecordFilter {
  bool all = false;                 // unlistable records too
  std::optional<int> levelMin;      // SecurityLevel at least this
  std::optional<int> levelMax;      // and at most this
  std::optional<int> calledSince;   // last call on or after this day (YYYYMMDD)
  std::optional<int> calledBefore;  // last call before this day (YYYYMMDD)
  std::optional<std::string> name;  // a pattern with * and ?, code page 437
};

// True when the record passes every narrowing filter: the level range,
// the dates (a record whose last call is no real date passes neither date
// filter) and the name pattern. Listability is the caller's test, since
// vx tests it after the LAST FIRST conversion.
bool PassesFilter(const RecordFilter& filter, const UserRecord& record);

// "MIN" or "MIN-MAX", each a decimal number from -32768 to 32767 with an
// optional minus sign ("10", "10-50", "-5--1"); false when the text is of
// any other form or MIN is above MAX.
bool ParseLevelRange(std::string_view text, int& min, std::optional<int>& max);

// A day written MM-DD-YY, as a number YYYYMMDD: a two-digit year of 80
// or more is 19YY, below 80 it is 20YY (the board's dates start in 1980).
// Nothing when the text is not of that form or names no real day
// (month 1 to 12, day 1 to the month's last, 29 February in leap years).
// The one reading of a two-digit year: every output and filter goes
// through it.
std::optional<int> ParseCallDate(std::string_view text);

// A day given on the command line, as a number YYYYMMDD: YYYY-MM-DD
// (ISO 8601, the form the outputs write) or MM-DD-YY (the form the board
// stores, read by ParseCallDate). Nothing when the text is of neither form
// or names no real day.
std::optional<int> ParseDay(std::string_view text);

// The time of a last call, in minutes after midnight, when its 14
// characters are MM-DD-YY, a blank and HH:MM (00:00 to 23:59); nothing for
// anything else after the date, blanks or NULs included.
std::optional<int> ParseCallTime(std::string_view lastCall);

// The most bytes PutIsoLastCall writes: "1994-01-14 13:05".
inline constexpr std::size_t kLongestIsoLastCall = 16;

// The last call in ISO 8601 form, written at `out`: its day ("1994-01-14"),
// followed by a blank and its time ("1994-01-14 13:05") when the field
// holds a real one (ParseCallTime); nothing at all when its first 8
// characters are no real day. Returns the end.
char* PutIsoLastCall(char* out, std::string_view lastCall);

// A packed date (the subscription date) as a number YYYYMMDD; nothing when
// it names no real day, the two bytes 0 of a date never set included.
std::optional<int> PackedDateDay(PackedDate date);

// A packed date in ISO 8601 form ("1994-01-14") written at `out`, or
// nothing when it names no real day (PackedDateDay); returns the end.
char* PutIsoPackedDate(char* out, PackedDate date);

// A day YYYYMMDD in ISO 8601 form, "1994-01-14".
std::string IsoDate(int day);
// The same written at `out` (10 bytes, for a year of four digits);
// returns the end.
char* PutIsoDate(char* out, int day);

// True when the last call's first 8 characters hold no date at all:
// only blanks and NULs, or "00-00-00" as a board writes for a slot that
// never called.
bool IsNoCallDate(std::string_view firstEight);

// The number of days of a month (1 to 12) in a year.
int DaysInMonth(int year, int month);

// True when the name matches the pattern as a whole: "*" matches any run
// of characters (none included), "?" exactly one, and every other
// character itself, letters a to z and A to Z without regard to case.
bool NamePatternMatches(std::string_view pattern, std::string_view name);

}  // namespace vx::cli
