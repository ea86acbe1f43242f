#include "ui/timing.h"

#include "platform/platform.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"

namespace vx {

namespace {
long long gLastLook = -1;  // the tick at which StepBoundary last fetched input
int gStepsToLook = 0;      // steps before the next reading; 0: this one reads
}  // namespace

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

// Only a change of tick matters here, so the clock's cheap reading does.
void StepBoundary() {
  if (gStepsToLook-- == 0) {
    gStepsToLook = kStepsPerLook - 1;
    Platform& p = CurrentPlatform();
    const long long now = p.clock ? p.clock->RecentTicks() : 0;
    if (now != gLastLook) {
      gLastLook = now;
      PumpInput(now);
      PresentScreen();
    }
  }
  if (HotKeyPending()) RunPendingHotKeys();
}

void ResetTiming() {
  gLastLook = -1;
  gStepsToLook = 0;
}

}  // namespace vx
