// Waiting, counted in timer ticks (18.2 a second), and the step boundary
// that long work calls between its records, notes and lines.
#pragma once

namespace vx {

// Waits for n changes of the tick count; n <= 0: none. Hot keys pressed
// meanwhile run between ticks.
void WaitTicks(int n);

// A step boundary inside long work: reads the clock at every
// kStepsPerLook-th step (the first after ResetTiming included) and, only
// when the tick changed since it last looked, fetches terminal input and
// shows the screen; then, at every step, runs pending hot keys. No system
// call per record.
void StepBoundary();

// A step is a record or a line of work, a microsecond or less, and reading
// the clock takes longer than the rest of a step: a new tick is still seen
// within a few microseconds of work.
inline constexpr int kStepsPerLook = 16;

long long CurrentTick();

// Forgets when StepBoundary last looked; part of ResetProcessState.
void ResetTiming();

}  // namespace vx
