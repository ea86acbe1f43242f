// The main menu on row 25 and one tool per choice, until QUIT or Esc.
#pragma once

#include <string>
#include <vector>

#include "shell/program_state.h"

namespace vx {

// The six items, indexed from 1, with the blanks that place three on a row.
std::vector<std::string> MainMenuItems();

// Runs until Farewell or FatalExit ends the program.
[[noreturn]] void MainLoop(ProgramState& program);

// Runs the tool of one menu choice (0 and 6: Farewell).
void DispatchChoice(ProgramState& program, int choice);

}  // namespace vx
