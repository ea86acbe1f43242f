// DOS names and host names: a DOS name is CP437, a host name UTF-8. The
// conversions between them, comparison regardless of case by a table of
// our own (not the locale's), and the FCB wildcards * and ?.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The DOS form (CP437) of a host name: each character as its CP437 code;
// a character that CP437 does not have, a byte that is not UTF-8, and
// \ : * ? become "_". A DOS name equal to this form, regardless of case,
// finds the host name when neither the exact nor a caseless match does, so
// that every directory DirCurrent can report can be named again.
std::string DosFormOfHostName(std::string_view hostName);
// A name (UTF-8) decoded and case-folded, for comparing names regardless
// of case: the letters CP437 holds (ASCII, Latin-1, ÿ, ƒ, Greek) in either
// case fold alike; a byte that is not UTF-8 stays distinct.
std::u32string FoldedName(std::string_view utf8);
// True when the text holds a wildcard (* or ?).
bool HasWildcard(std::string_view text);
// True when a host name matches a DOS pattern (UTF-8, from Cp437ToUtf8)
// by the FCB rules, regardless of case: both are split at their last dot
// into a base and an extension, each compared like an FCB field: "*"
// matches the rest of its field, "?" one character or the end of the
// field, any other character itself.
bool DosPatternMatches(std::string_view pattern, std::string_view hostName);

}  // namespace vx
