// Ending the program throws this value; `main` and the tests catch it.
#pragma once

namespace vx {

// The exit status of the orderly end (Farewell).
inline constexpr int kFarewellExitCode = 0;
// The exit status after a file error stopped the program (FatalExit). A
// file error is not a success: the program never reports one with 0, so a
// script or a service manager that started it sees that it failed. This is
// the status vxutil gives a file error too.
inline constexpr int kFatalExitCode = 2;

struct ProgramEnd {
  int exitCode = 0;
};

}  // namespace vx
