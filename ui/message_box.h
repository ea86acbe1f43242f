// The message box: a word-wrapped text in a double-line frame with a drop
// shadow, centred across the screen with its top frame on the cursor row.
// It never reads the keyboard nor waits. One saved band serves the whole
// program: an empty text closes the box last opened, restoring what it
// covered; opening a box while one is open replaces the band.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/colour_scheme.h"

namespace vx {

void MessageBox(std::string_view text, int width, const ColourScheme& scheme);

// The lines the box shows for `text` at `width`. Lines break at blanks
// (code 32 only) and lose their leading blanks. A word longer than the
// width is cut at the width and goes on on the next line, so no
// character is ever lost.
std::vector<std::string> SplitMessageLines(std::string_view text, int width);

// The box's left and right frame columns for a width.
int MessageBoxLeft(int width);
int MessageBoxRight(int width);

// The top row for a box of this text and width that is wanted at `row`:
// `row` itself where the box, its shadow row included, ends on the screen;
// otherwise the lowest top row from which it does (row 1 for a box taller
// than the screen).
int MessageBoxTopThatFits(std::string_view text, int width, int row);

bool MessageBoxOpen();

// The rows and columns a box covers, frame included, shadow left out.
struct ScreenArea {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// The frame of the box now open (its bottom clipped to the screen); all
// zero when none is.
ScreenArea OpenMessageBoxArea();
// Forgets the saved band without restoring it; for a fresh start.
void ResetMessageBox();

}  // namespace vx
