// The colours of the screen by name: the sixteen PC colour numbers that
// SetColours takes, and the attribute bytes (16 x background + foreground,
// foreground bit 3 bright) that the program paints with.
#pragma once

namespace vx {

// Colour numbers: 0-15 as foregrounds, 0-7 as backgrounds.
namespace colour {
inline constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
                     LightGrey = 7, DarkGrey = 8, BrightBlue = 9, BrightGreen = 10, BrightCyan = 11,
                     BrightRed = 12, BrightMagenta = 13, Yellow = 14, BrightWhite = 15;
}  // namespace colour

// Attribute bytes, named foreground on background.
inline constexpr int kBlackOnBlack = 0;
inline constexpr int kLightGreyOnBlack = 7;
inline constexpr int kDarkGreyOnBlack = 8;
inline constexpr int kBrightGreenOnBlack = 10;
inline constexpr int kBrightWhiteOnBlack = 15;
inline constexpr int kBrightWhiteOnBlue = 31;
inline constexpr int kBlackOnGreen = 32;
inline constexpr int kBrightWhiteOnGreen = 47;
inline constexpr int kBlackOnCyan = 48;
inline constexpr int kBlueOnCyan = 49;
inline constexpr int kBrightWhiteOnRed = 79;
inline constexpr int kBrightWhiteOnBrown = 111;
inline constexpr int kBlackOnLightGrey = 112;
inline constexpr int kBlueOnLightGrey = 113;
inline constexpr int kBrightWhiteOnLightGrey = 127;

// The backdrop of code 176 characters, and the plain screen.
inline constexpr int kBackdropAttribute = kLightGreyOnBlack;
// The shadow beside and below a box or a list; the characters stay.
inline constexpr int kShadowAttribute = kDarkGreyOnBlack;
// A warning's box, repainted in colour mode.
inline constexpr int kWarningAttribute = kBrightWhiteOnRed;

}  // namespace vx
