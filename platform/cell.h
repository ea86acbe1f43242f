// The 80x25 text screen as the program sees it: cells of a CP437 code and an
// attribute byte, plus the cursor. The ui layer owns one of these; terminal
// adapters only ever read it.
#pragma once

#include <array>
#include <cstdint>

namespace vx {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t ch = 32;   // CP437 character code
  std::uint8_t attr = 7;  // bits 0-3 foreground (3 = bright), 4-6 background, 7 blink

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorState {
  int row = 1;     // 1..25
  int column = 1;  // 1..80
  bool visible = true;
  int start = 6;  // scan lines; start..stop, as on a PC adapter
  int stop = 7;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

struct ScreenImage {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  CursorState cursor{};

  Cell& at(int row, int column) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
  const Cell& at(int row, int column) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
};

}  // namespace vx
