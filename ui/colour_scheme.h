// The attributes of framed boxes and lists, and whether the screen is
// drawn in colour: filled once at start-up and lent to every tool.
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
  // The adapter counts as colour and "/B" was not given: every colour-only
  // repaint and every colour or monochrome choice tests this.
  bool ColourMode = true;
};

}  // namespace vx
