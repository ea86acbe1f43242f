// The screen backdrop and the end after a file error, which every layer
// from the widgets up can reach. The orderly end (Farewell) belongs to
// the program's shell.
#pragma once

#include <string>

#include "ui/colour_scheme.h"

namespace vx {

// Fills the screen with ░ in attribute 7, one row per tick from the top
// (25 ticks); the cursor stays where it was.
void DrawBackdrop();

// The end after a file error: a box at row 10, red in colour mode, one
// key, the box removed, and the program ends with kFatalExitCode (2) with
// the screen left as it is. It never ends with 0: a file error that
// stopped the program is a failure, and whoever started it must see one,
// and read `failure` (what failed, as FileErrorReport says it) once the
// terminal is given back.
[[noreturn]] void FatalExit(const ColourScheme& scheme, std::string failure);

inline constexpr const char* kFatalExitText =
    "Something is amiss! A file was not found or the Programmer has screwed up! Press ANY key "
    "to return to DOS!";

}  // namespace vx
