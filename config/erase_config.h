// "Change Config File": erasing VX.CFG after a confirmation, so that the
// setup dialog asks for the user file again from the beginning.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"

namespace vx {

// Shows the user file on the status line and the warning box (red in
// colour mode) and waits for one key: Esc sets cancelled, any other key
// clears it. The box is removed and the cursor put back where it was.
void ConfirmErase(const std::string& userFileSpec, const OutputOptions& options,
                  const ColourScheme& scheme, bool& cancelled);

enum class EraseOutcome {
  Kept,    // cancelled, or set up again here: the menu comes back
  Erased,  // deleted: the caller runs the configuration check again
  Quit,    // the operator left the setup dialog run here: the caller ends the program
};

// Confirms, deletes VX.CFG and says so for 50 ticks (Erased): the caller
// then passes through the configuration check again, which finds no VX.CFG
// and runs the setup dialog. When it cannot be deleted, the error is shown
// as a warning and the setup dialog runs here (the check would find the old
// file), its saving replacing what the file held and setting userFileSpec.
EraseOutcome EraseConfig(std::string& userFileSpec, const OutputOptions& options,
                         const ColourScheme& scheme);

// The four lines of the confirmation box, trailing blanks included
// (42, 42, 42 and 40 characters, width 40).
extern const std::string kEraseConfirmText;
inline constexpr const char* kEraseDoneText = "Old Configuration file deleted!";
// Followed by the error text of the failed deletion.
inline constexpr const char* kEraseFailedText = "VX.CFG could not be deleted: ";

}  // namespace vx
