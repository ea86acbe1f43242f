// The attributes of framed boxes and lists, filled once at start-up.
#pragma once

#include <cstdint>

namespace vx {

struct ColourScheme {
  std::int16_t MonitorCode = 7;
  std::int16_t FrameColour = 49;      // 49 blue on cyan / 112 black on light grey
  std::int16_t TextColour = 48;       // 48 black on cyan / 112
  std::int16_t HighlightColour = 31;  // 31 white on blue / 15 white on black
};

}  // namespace vx
