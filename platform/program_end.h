// Ending the program throws this value; `main` and the tests catch it.
#pragma once

namespace vx {

struct ProgramEnd {
  int exitCode = 0;
};

}  // namespace vx
