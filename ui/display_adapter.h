// Display-adapter detection.
#pragma once

namespace vx {

// 1 monochrome, 2 Hercules, 3 CGA, 4 EGA mono monitor, 5 EGA colour,
// 6 VGA mono, 7 VGA colour, 8 MCGA mono, 9 MCGA colour, 10 EGA with a
// standard colour monitor, 11 VGA mono monitor in colour mode. A terminal
// answers 7 or 1.
int AdapterCode();

}  // namespace vx
