/*
 * Passes on the current terminal's adapter code, or 1 without a terminal.
 */
#include "ui/display_adapter.h"

#include "platform/platform.h"

namespace vx {

int AdapterCode() {
  Terminal* terminal = CurrentPlatform().terminal;
  return terminal ? terminal->AdapterCode() : 1;
}

}  // namespace vx
