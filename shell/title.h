// The opening show and the two ways out. Every pause is counted in timer
// ticks; hot keys pressed meanwhile run between the steps.
#pragma once

#include <string>

#include "ui/colour_scheme.h"

namespace vx {

// Fills the screen with ░ in attribute 7, one row per tick from the top
// (25 ticks); the cursor stays where it was.
void DrawBackdrop();

// Backdrop, logo box, tune (unless tuneOff), banner box, the colour flash
// (colour mode only), 100 ticks, banner removed, 20 ticks. The logo box
// stays on screen.
void TitleSequence(const ColourScheme& scheme, bool colourMode, bool tuneOff);

// The orderly end: backdrop, logo, farewell text, the tune and 30 ticks
// (or 100 ticks with the tune off), then a cleared screen in light grey on
// black and exit code 0.
[[noreturn]] void Farewell(const ColourScheme& scheme);

// The end after a file error: a box at row 10, red in colour mode, one
// key, the box removed, exit code 0 with the screen left as it is.
[[noreturn]] void FatalExit(const ColourScheme& scheme);

// The 700-character logo text: the 14 logo lines joined.
std::string TitleLogoText();

inline constexpr const char* kFatalExitText =
    "Something is amiss! A file was not found or the Programmer has screwed up! Press ANY key "
    "to return to DOS!";

}  // namespace vx
