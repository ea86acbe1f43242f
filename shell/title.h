// The opening show and the orderly way out (the end after a file error,
// FatalExit, is in ui/program_exits.h). Every pause is counted in timer
// ticks; hot keys pressed meanwhile run between the steps.
#pragma once

#include <string>

#include "ui/colour_scheme.h"

namespace vx {

// Backdrop, logo box, tune (unless tuneOff), banner box, the colour flash
// (colour mode only), 100 ticks, banner removed, 20 ticks. The logo box
// stays on screen.
void TitleSequence(const ColourScheme& scheme, bool tuneOff);

// The orderly end: backdrop, logo, farewell text, the tune and 30 ticks
// (or 100 ticks with the tune off), then a cleared screen in light grey on
// black and exit code 0.
[[noreturn]] void Farewell(const ColourScheme& scheme, bool tuneOff);

// The 700-character logo text: the 14 logo lines joined.
std::string TitleLogoText();

}  // namespace vx
