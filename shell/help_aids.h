// The two help aids behind F1 and F10: the full-screen help picture with
// the current user file and output options written into it, and the help
// text in the text file viewer. Both may run at any step boundary and give
// back the screen, the cursor and the keyboard state they found, except
// that F3-F5 end switched on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listings/output_options.h"
#include "platform/cell.h"
#include "ui/colour_scheme.h"

namespace vx {

// Both looked for in the directory the program was started from (held
// open for the whole run), then in the installed data folder.
inline constexpr const char* kHelpImageFileName = "VX172B.001";
inline constexpr const char* kHelpTextFileName = "VX_HELP.TXT";

// The folder of the installed help files: VX_DATA_DIR when it is set and
// not empty; otherwise the data folder that the running program's own tree
// holds beside its bin folder (share/vx), when there is one; otherwise the
// folder configured when the program was built.
std::string InstalledDataFolder();

// Opens a help file to read, as a handle of the file services: the start
// directory's copy when it holds one (StartFile: whatever the drives'
// current directories are), else the installed data folder's by its host
// path, so no drive letter needs to reach that folder. -1 with
// FileErrorNumber set when neither opens: that of the start directory's
// copy when there is one, else the folder's (53 when it has none either).
int OpenHelpFile(std::string_view name);

// The image buffer: 4016 bytes, 2008 cells, of which 2000 are shown.
inline constexpr int kHelpImageBytes = 4016;

// The hint on row 25 while the help text is up.
inline constexpr const char* kHelpTextHint =
    "         Use Arrow keys, PgUp, PgDn, or Home key.  -  Escape to end.";

// Loads VX172B.001 (by OpenHelpFile) into `image`, made 2008 cells of code 0 on attribute 0:
// after the 7-byte header, as many data bytes as its length field (offset
// 5, little-endian) says, at most the buffer's 4016. Cells the file does
// not reach stay black. FileErrorNumber tells the outcome: 0 when loaded,
// otherwise the number of the failing service (62 for a file shorter than
// its header).
void LoadHelpImage(std::vector<Cell>& image);

// Shows the rectangle of a full-screen image growing from its middle, one
// rectangle a tick, then the whole rectangle. Image cell (row, col) is
// number (row - 1) * 80 + (col - 1) + offset.
void ExplodeImage(int top, int left, int bottom, int right, const std::vector<Cell>& image,
                  int offset);

// F1: the help picture, with the user file and the options on row 23,
// until a key is pressed. A missing or unreadable
// VX172B.001 ends the program through FileErrorStop.
void ShowHelpScreen(OutputOptions& options, const std::string& userFileSpec,
                    const ColourScheme& scheme);

// F10: VX_HELP.TXT (by OpenHelpFile) in the viewer at row 4, column 4,
// 72 x 15, until Esc; the frame names it VX_HELP.TXT wherever it was found.
// A missing help text gives the screen back at once.
void ShowHelpText(const ColourScheme& scheme);

}  // namespace vx
