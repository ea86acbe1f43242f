// The adapters in force, chosen once at start-up (real) or by a test
// fixture (test). No code above this layer knows which.
#pragma once

#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace vx {

struct Platform {
  Terminal* terminal = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
  Printer* printer = nullptr;
};

void InstallPlatform(const Platform& platform);
Platform& CurrentPlatform();

}  // namespace vx
