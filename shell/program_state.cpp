/*
 * Keeps one ProgramState; a reset assigns over it, so references stay valid.
 */
#include "shell/program_state.h"

namespace vx {

namespace {
ProgramState gState;
}

ProgramState& Program() { return gState; }
void ResetProgramState() { gState = ProgramState{}; }

}  // namespace vx
