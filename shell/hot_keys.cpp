#include "shell/hot_keys.h"

#include "ui/hot_key_trap.h"

namespace vx {

void ArmHotKeys() {
  // F1 shows the help picture and F10 the help text; F3, F4 and F5 toggle
  // the name order, the sort and its direction. The handlers arrive with
  // the help aids and the output options; until then each press is taken
  // out of the key stream and does nothing.
  for (HotKey key : {HotKey::F1, HotKey::F3, HotKey::F4, HotKey::F5, HotKey::F10}) {
    SetHotKeyHandler(key, [] {});
    SwitchHotKey(key, true);
  }
}

}  // namespace vx
