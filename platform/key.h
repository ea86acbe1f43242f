// Keys as a PC keyboard delivers them: empty (no key), one character (a
// CP437 code), or code 0 followed by a scan code.
#pragma once

#include <string>

namespace vx {

using Key = std::string;

namespace scan {
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                     F9 = 67, F10 = 68;
inline constexpr int ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;  // +0..9 for F1..F10
inline constexpr int F11 = 133, F12 = 134;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                     PgDn = 81, Ins = 82, Del = 83, CtrlLeft = 115, CtrlRight = 116;
}  // namespace scan

// The character codes of the keys that end or edit an input.
inline constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;

inline Key CharKey(unsigned char c) { return Key(1, static_cast<char>(c)); }
inline Key ExtendedKey(int scanCode) {
  Key k(2, '\0');
  k[1] = static_cast<char>(static_cast<unsigned char>(scanCode));
  return k;
}
inline bool IsExtended(const Key& k) { return k.size() == 2 && k[0] == '\0'; }
inline int ScanOf(const Key& k) { return IsExtended(k) ? static_cast<unsigned char>(k[1]) : -1; }

}  // namespace vx
