#include "shell/hot_keys.h"

#include "listings/output_options.h"
#include "shell/help_aids.h"
#include "shell/program_state.h"
#include "ui/hot_key_trap.h"

namespace vx {

void ArmHotKeys(ProgramState& program) {
  // F3, F4 and F5 toggle the name order, the sort and its direction; each
  // handler only runs its action and returns.
  ProgramState* p = &program;
  SetHotKeyHandler(HotKey::F3, [p] { ToggleNameOrder(p->Options); });
  SetHotKeyHandler(HotKey::F4, [p] { ToggleSort(p->Options); });
  SetHotKeyHandler(HotKey::F5, [p] { ToggleDirection(p->Options, p->Scheme); });
  // F1 shows the help picture and F10 the help text.
  SetHotKeyHandler(HotKey::F1, [p] { ShowHelpScreen(p->Options, p->UserFileSpec, p->Scheme); });
  SetHotKeyHandler(HotKey::F10, [p] { ShowHelpText(p->Scheme); });
  for (HotKey key : {HotKey::F1, HotKey::F3, HotKey::F4, HotKey::F5, HotKey::F10})
    SwitchHotKey(key, true);
}

}  // namespace vx
