// The three output options: how the listings present the user file. Each
// holds "ON", "OFF" or, before first use, the empty text; every test in
// the program compares against the exact text. F3, F4 and F5 change them
// (ToggleNameOrder, ToggleSort, ToggleDirection).
#pragma once

#include <string>
#include <string_view>

#include "ui/colour_scheme.h"

namespace vx {

// The three texts and the keys' own flags. The main loop holds one for the
// whole run and lends it to the key actions and the tools.
struct OutputOptions {
  std::string NameOrderOption;  // "ON": names LAST FIRST
  std::string SortOption;       // "ON": listings in name order
  std::string DirectionOption;  // "ON": name order Z to A

  // One flag per key action. A press flips its flag and writes the option
  // from it; the option itself is never read to decide, so resets of the
  // options elsewhere leave the next press's value where the flag says.
  bool NameOrderFlag = false;
  bool SortFlag = false;
  bool DirectionFlag = false;
};

// Each empty option text becomes "OFF".
void NormaliseOptions(OutputOptions& options);

// F3, F4 and F5. Each flips its own flag and writes the option from the
// flag (flag true: "OFF", false: "ON"), redrawing its glyph on row 1; the
// cursor is put back.
void ToggleNameOrder(OutputOptions& options);
void ToggleSort(OutputOptions& options);
void ToggleDirection(OutputOptions& options, const ColourScheme& scheme);

// Row 25: the user file and the three option indicators.
void StatusLine(std::string_view spec, const OutputOptions& options, const ColourScheme& scheme);

// Shows the options in a box, with the status line for `spec`, and waits
// for one key: Esc sets `result` to "YES" (cancel); any other key leaves
// it. Mode "Yaa" only normalises the options and shows nothing.
void ConfirmOutput(OutputOptions& options, std::string_view spec, std::string& result,
                   std::string_view mode, const ColourScheme& scheme);

}  // namespace vx
