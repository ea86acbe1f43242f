#include "shell/hot_keys.h"

#include "listings/output_options.h"
#include "shell/help_aids.h"
#include "shell/program_state.h"
#include "ui/hot_key_trap.h"

namespace vx {

void ArmHotKeys() {
  // F3, F4 and F5 toggle the name order, the sort and its direction; each
  // handler only runs its action and returns.
  SetHotKeyHandler(HotKey::F3, [] { ToggleNameOrder(); });
  SetHotKeyHandler(HotKey::F4, [] { ToggleSort(); });
  SetHotKeyHandler(HotKey::F5, [] { ToggleDirection(Program().Scheme); });
  // F1 shows the help picture and F10 the help text.
  SetHotKeyHandler(HotKey::F1, [] { ShowHelpScreen(); });
  SetHotKeyHandler(HotKey::F10, [] { ShowHelpText(); });
  for (HotKey key : {HotKey::F1, HotKey::F3, HotKey::F4, HotKey::F5, HotKey::F10})
    SwitchHotKey(key, true);
}

}  // namespace vx
