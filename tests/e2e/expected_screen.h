// Expected screens for the end-to-end tests: the 80x25 grid as characters
// with PC attribute bytes, drawn by the same plain rules the operator's
// screen follows (frames, message boxes with their shadows, the backdrop),
// and compared cell by cell, characters and colours of the whole terminal,
// with what the terminal emulator shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vterm_session.h"

namespace e2e {

// The character a CP437 code shows as on a PC screen: the glyphs for 1-31
// and 127, a blank for 0 and the no-break space for 255. Written out here
// from the code page itself, apart from the program's own table.
char32_t Cp437Glyph(unsigned char code);

// How attribute bytes reach the terminal: as the 16 colours; as the 8
// colours of a terminal that has no more, bright as bold; or as a
// monochrome adapter shows them (background light grey as reverse video,
// bright as bold, foreground blue as underline, no colours at all).
enum class Display { Colour, EightColours, Monochrome };

class ExpectedScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  struct Cell {
    char32_t ch = U' ';
    int attr = 7;
    bool operator==(const Cell&) const = default;
  };

  // Blanks in light grey on black, as a cleared PC screen.
  ExpectedScreen();

  Cell& At(int row, int col);
  const Cell& At(int row, int col) const;

  // CP437 bytes from (row, col) rightwards, cut at column 80.
  ExpectedScreen& Text(int row, int col, std::string_view cp437, int attr);
  // The same for characters given as UTF-8 (glyphs written as themselves).
  ExpectedScreen& Glyphs(int row, int col, std::string_view utf8, int attr);
  ExpectedScreen& Fill(int top, int left, int bottom, int right, char32_t ch, int attr);
  // New attributes, characters kept.
  ExpectedScreen& Paint(int top, int left, int bottom, int right, int attr);
  // Style 2 (╔═╗║╚╝) or 3 (╒═╕│╘╛), as DrawFrame draws them.
  ExpectedScreen& Frame(int top, int left, int bottom, int right, int style, int attr);
  // Every cell code 176 (░) in attribute 7.
  ExpectedScreen& Backdrop();
  // A message box of `width` text columns with its top frame on `top`,
  // centred, a double frame and inner blanks in `frame`, the lines from
  // the third column in `text`, and its shadow painted dark grey.
  ExpectedScreen& Box(int top, int width, const std::vector<std::string>& lines, int frame,
                      int text);
  // Left and right frame columns of such a box.
  static int BoxLeft(int width) { return 40 - (width + 4) / 2; }
  static int BoxRight(int width) { return BoxLeft(width) + width + 3; }

  // A text broken into box lines at blanks (code 32 only), the blanks at
  // the start of each line dropped, as the message box lays it out.
  static std::vector<std::string> BreakLines(std::string_view text, int width);

  // What a colour terminal shows now on its top left 80x25, read back as
  // characters and attribute bytes: for "the screen as it was" checks.
  static ExpectedScreen Of(const VtermSession& s);

  // One row as text, for failure reports.
  std::string Row(int row) const;

 private:
  std::vector<Cell> cells_;
};

// The terminal shows exactly `expected` on its top left 80x25 and blanks
// in the terminal's default colours on the rest of it.
::testing::AssertionResult Shows(const VtermSession& s, const ExpectedScreen& expected,
                                 Display display = Display::Colour);

// Reads the terminal until it shows one of `candidates` (the one given
// back in `matched` when not null), then until the program waits (for a
// key or a tick, its screen presented), and checks again: a screen that
// only passed by on the way to another one does not count. `maxMs` is a
// safety net, never a measure.
::testing::AssertionResult ShowsSoon(VtermSession& s, const std::vector<ExpectedScreen>& candidates,
                                     Display display = Display::Colour, int maxMs = 30000,
                                     int* matched = nullptr);
inline ::testing::AssertionResult ShowsSoon(VtermSession& s, const ExpectedScreen& expected,
                                            Display display = Display::Colour, int maxMs = 30000) {
  return ShowsSoon(s, std::vector<ExpectedScreen>{expected}, display, maxMs);
}

// UTF-8 for one character.
std::string Utf8(char32_t ch);

}  // namespace e2e
