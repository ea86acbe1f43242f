// Waiting, counted in timer ticks (18.2 a second), and the step boundary
// that long work calls between its records, notes and lines.
#pragma once

namespace vx {

// Waits for n changes of the tick count; n <= 0: none. Hot keys pressed
// meanwhile run between ticks.
void WaitTicks(int n);

// A step boundary inside long work: reads the clock and, only when the
// tick changed since it last looked, fetches terminal input and shows the
// screen; then runs pending hot keys. No system call per record.
void StepBoundary();

long long CurrentTick();

// Forgets when StepBoundary last looked; part of ResetProcessState.
void ResetTiming();

}  // namespace vx
