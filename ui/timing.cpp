#include "ui/timing.h"

#include "platform/platform.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"

namespace vx {

namespace {
long long gLastLook = -1;  // the tick at which StepBoundary last fetched input
}

long long CurrentTick() {
  Platform& p = CurrentPlatform();
  return p.clock ? p.clock->Ticks() : 0;
}

void WaitTicks(int n) {
  Platform& p = CurrentPlatform();
  for (int i = 0; i < n; ++i) {
    BeforeWaiting();
    p.clock->SleepUntil(p.clock->Ticks() + 1);
    PumpInput(p.clock->Ticks());
    RunPendingHotKeys();
  }
}

// The clock is looked at for every record of long work: its cheap reading
// does, since only a change of tick matters here.
void StepBoundary() {
  Platform& p = CurrentPlatform();
  const long long now = p.clock ? p.clock->RecentTicks() : 0;
  if (now != gLastLook) {
    gLastLook = now;
    PumpInput(now);
    PresentScreen();
  }
  if (HotKeyPending()) RunPendingHotKeys();
}

void ResetTiming() { gLastLook = -1; }

}  // namespace vx
