// Bytes as lower-case hex, two digits a byte: how the read-back scripts
// print the texts they parse, so that any byte compares as plain text.
#pragma once

#include <string>

namespace vx::test {

// The bytes of `bytes` as lower-case hex digits, two a byte.
inline std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char ch : bytes) {
    hex += kDigits[static_cast<unsigned char>(ch) >> 4];
    hex += kDigits[static_cast<unsigned char>(ch) & 15];
  }
  return hex;
}

}  // namespace vx::test
