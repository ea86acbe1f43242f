// The real clock: PC timer ticks (65536 / 1193182 s each) counted on
// CLOCK_MONOTONIC from the moment the clock is made.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace vx {

class TickClock : public Clock {
 public:
  // Starts counting: tick 0 begins now.
  TickClock();

  // The ticks elapsed since construction; never goes backwards.
  Tick Ticks() override;
  // The same from the coarse monotonic clock, which costs a fraction of a
  // precise reading and lags it by a few milliseconds at most.
  Tick RecentTicks() override;
  // Sleeps (never spins) until `tick` begins; returns at once if it has.
  void SleepUntil(Tick tick) override;
  // Nanoseconds from now until `tick` begins; 0 or less once it has begun.
  std::int64_t NanosUntil(Tick tick) override;

  // The tick in progress `nanos` nanoseconds after tick 0 began (rounded down).
  static Tick TickAtNanos(std::int64_t nanos);
  // The first nanosecond of `tick` after tick 0 began (rounded up), so that
  // TickAtNanos(NanosAtTick(t)) == t and TickAtNanos(NanosAtTick(t) - 1) < t.
  static std::int64_t NanosAtTick(Tick tick);

 private:
  // The tick of a time in nanoseconds since tick 0, from the span of the
  // tick found last while the time stays inside it (no division then).
  Tick TickOf(std::int64_t nanos);

  std::int64_t originNanos_;  // CLOCK_MONOTONIC at construction
  Tick knownTick_ = 0;        // the tick whose span is [knownStart_, knownEnd_)
  std::int64_t knownStart_ = 0;
  std::int64_t knownEnd_ = 0;
};

}  // namespace vx
