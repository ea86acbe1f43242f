// The three output options: how the listings present the user file. Each
// holds "ON", "OFF" or, before first use, the empty text; every test in
// the program compares against the exact text. F3, F4 and F5 change them
// (ToggleNameOrder, ToggleSort, ToggleDirection).
#pragma once

#include <string>
#include <string_view>

#include "ui/colour_scheme.h"

namespace vx {

struct OutputOptionTexts {
  std::string NameOrderOption;  // "ON": names LAST FIRST
  std::string SortOption;       // "ON": listings in name order
  std::string DirectionOption;  // "ON": name order Z to A
};

OutputOptionTexts& OutputOptions();

// Each empty option text becomes "OFF".
void NormaliseOptions();

// F3, F4 and F5. Each flips its own private flag and writes the option
// from the flag (flag true: "OFF", false: "ON"), redrawing its glyph on
// row 1; the cursor is put back.
void ToggleNameOrder();
void ToggleSort();
void ToggleDirection(const ColourScheme& scheme);

// Row 25: the user file and the three option indicators.
void StatusLine(std::string_view spec);

// Shows the options in a box and waits for one key: Esc sets `result` to
// "YES" (cancel); any other key leaves it. Mode "Yaa" only normalises the
// options and shows nothing.
void ConfirmOutput(std::string& result, std::string_view mode, const ColourScheme& scheme);

// Back to the start: options empty, flags false; for a fresh start.
void ResetOutputOptions();

}  // namespace vx
