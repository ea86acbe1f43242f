// The title logo: 13 lines of block letters in code 220 (▄) and blanks,
// each exactly 50 characters, starting with one blank and a non-blank,
// and a 14th line of 50 blanks. Each line becomes one line of a message
// box of width 50. "#" in the comment picture below is code 220.
//
//  | ################################################ |
//  | #                                              # |
//  | #       ##         ##      ##         ##       # |
//  | #       ##         ##       ##       ##        # |
//  | #        ##       ##         ##     ##         # |
//  | #        ##       ##          ##   ##          # |
//  | #         ##     ##            #####           # |
//  | #          ##   ##            ##   ##          # |
//  | #           ## ##            ##     ##         # |
//  | #            ###            ##       ##        # |
//  | #             #            ##         ##       # |
//  | #                                              # |
//  | ################################################ |

#include "data/title_logo.h"

namespace vx {

// clang-format off
const std::array<const char*, 14> TitleLogo = {
    " \xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC ",
    " \xDC                                              \xDC ",
    " \xDC       \xDC\xDC         \xDC\xDC      \xDC\xDC         \xDC\xDC       \xDC ",
    " \xDC       \xDC\xDC         \xDC\xDC       \xDC\xDC       \xDC\xDC        \xDC ",
    " \xDC        \xDC\xDC       \xDC\xDC         \xDC\xDC     \xDC\xDC         \xDC ",
    " \xDC        \xDC\xDC       \xDC\xDC          \xDC\xDC   \xDC\xDC          \xDC ",
    " \xDC         \xDC\xDC     \xDC\xDC            \xDC\xDC\xDC\xDC\xDC           \xDC ",
    " \xDC          \xDC\xDC   \xDC\xDC            \xDC\xDC   \xDC\xDC          \xDC ",
    " \xDC           \xDC\xDC \xDC\xDC            \xDC\xDC     \xDC\xDC         \xDC ",
    " \xDC            \xDC\xDC\xDC            \xDC\xDC       \xDC\xDC        \xDC ",
    " \xDC             \xDC            \xDC\xDC         \xDC\xDC       \xDC ",
    " \xDC                                              \xDC ",
    " \xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC ",
    "                                                  ",
};
// clang-format on

const char* const TitleBanner =
    "Night Owl's Roost BBS, Harbour Falls, Maine: (207) 555-0142, open 24 hours, "
    "300 to 14400 bps V.32bis. SysOp: Ellen Marsh.";

const char* const FarewellText =
    "Hope you found this program to be of some use! Built in C++ with GCC, "
    "CMake and the ncursesw library on Debian GNU/Linux.";

}  // namespace vx
