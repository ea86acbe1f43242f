// Ending the program throws this value; `main` and the tests catch it.
#pragma once

#include <string>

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
  // What failed, for the one line that main writes on standard error once
  // the terminal is given back ("D:\\USERS (/srv/bbs/USERS): File not
  // found"); empty after the orderly end.
  std::string failure;
};

}  // namespace vx
