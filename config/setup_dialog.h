// The first-run setup dialog: asks for the drive, directory and name of
// the bulletin board's user file, checks each answer against the disk,
// shows the result for approval and saves it to VX.CFG. It runs whenever
// the program finds no VX.CFG in the directory it was started from.
#pragma once

#include <string>
#include <string_view>

#include "ui/colour_scheme.h"

namespace vx {

enum class SetupOutcome {
  Saved,  // VX.CFG written and the user file spec set
  Quit,   // Esc at the first screen: the caller ends the program (Farewell)
};

// Leads the operator through the questions. Esc at the first screen gives
// Quit; Esc at a later question, or at the approval, goes back to the
// first screen. On approval VX.CFG is written (SaveConfig), userFileSpec is
// set and the backdrop is redrawn. Every drive's current directory and the
// current drive are as they were.
SetupOutcome FirstRunSetup(const ColourScheme& scheme, std::string& userFileSpec);

// The drive list "A:".."Z:", first on the current drive; a drive that is
// not valid is refused with a message and the list opens again. Enter and
// Esc both take the highlighted drive. Returns its letter, upper case.
char ChooseDrive(const ColourScheme& scheme);

// The dialog's texts, trailing blanks included: they decide where the
// boxes break their lines.
extern const std::string kSetupFirstScreenText;  // 150 + 45 characters, width 50
extern const std::string kSetupDrivePrompt;      // 55, width 20
extern const std::string kSetupPathPrompt;       // 80, width 40
extern const std::string kSetupNamePrompt;       // 80, width 40
extern const std::string kSetupApprovalText;     // 163, width 40
extern const std::string kSetupSavingText;       // 164, width 50

// "What are you, some kinda TWIT, you don't have a Drive "X"!" (58, width 35).
std::string BadDriveText(char drive);
// "No Subdirectory " + path + " found!" (width 40).
std::string BadPathText(std::string_view path);
// "   No USER file by that name in " + path + " Subdirectory!" (width 30).
std::string BadNameText(std::string_view path);

}  // namespace vx
