// The texts of the title and the farewell.
#pragma once

#include <array>

namespace vx {

// 14 lines of exactly 50 characters: the block-letter logo and a blank line.
extern const std::array<const char*, 14> TitleLogo;

// The board's announcement under the logo; two lines in a box of width 72.
extern const char* const TitleBanner;

// The farewell; it begins "Hope you found this program to be of some
// use!" and, in a box of width 72, takes two lines.
extern const char* const FarewellText;

}  // namespace vx
