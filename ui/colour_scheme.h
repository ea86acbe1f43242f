// The attributes of framed boxes and lists, filled once at start-up.
#pragma once

#include <cstdint>

#include "ui/attributes.h"

namespace vx {

// As it stands, the scheme of a colour adapter; the monochrome scheme has
// frames and text in black on light grey and the highlight in bright white
// on black.
struct ColourScheme {
  std::int16_t MonitorCode = 7;
  std::int16_t FrameColour = kBlueOnCyan;
  std::int16_t TextColour = kBlackOnCyan;
  std::int16_t HighlightColour = kBrightWhiteOnBlue;
};

}  // namespace vx
