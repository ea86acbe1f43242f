// The five hot keys of the whole program and their handlers.
#pragma once

#include "shell/program_state.h"

namespace vx {

// Registers the handlers of F1, F3, F4, F5 and F10, working on `program`
// (which must outlive them), and switches all five on.
void ArmHotKeys(ProgramState& program);

}  // namespace vx
