// The five hot keys of the whole program and their handlers.
#pragma once

namespace vx {

// Registers the handlers of F1, F3, F4, F5 and F10 and switches all five on.
void ArmHotKeys();

}  // namespace vx
