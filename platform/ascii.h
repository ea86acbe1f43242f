// Upper case for the ASCII letters a to z only. Every other byte stays as it
// is, whatever the locale: CP437 letters above 127 and control bytes are
// never changed, so names and DOS paths keep their bytes.
#pragma once

#include <string>
#include <string_view>

namespace vx {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

}  // namespace vx
