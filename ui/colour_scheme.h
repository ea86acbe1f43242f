// The attributes of framed boxes and lists, and whether the screen is
// drawn in colour: filled once at start-up and lent to every tool.
#pragma once

#include <cstdint>

namespace vx {

struct ColourScheme {
  std::int16_t MonitorCode = 7;
  std::int16_t FrameColour = 49;      // 49 blue on cyan / 112 black on light grey
  std::int16_t TextColour = 48;       // 48 black on cyan / 112
  std::int16_t HighlightColour = 31;  // 31 white on blue / 15 white on black
  // The adapter counts as colour and "/B" was not given: every colour-only
  // repaint and every colour or monochrome choice tests this.
  bool ColourMode = true;
};

}  // namespace vx
