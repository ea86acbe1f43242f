/*
 * Returns the process to its start state by calling each unit's own reset, after replacing the
 * installed platform with an empty one.
 */
#include "ui/process_state.h"

#include "platform/file_services.h"
#include "platform/platform.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/timing.h"

namespace vx {

void ResetProcessState() {
  InstallPlatform({});
  ResetFileServices();
  ResetScreen();
  ResetKeyboard();
  ResetHotKeys();
  ResetMessageBox();
  ResetTiming();
}

}  // namespace vx
