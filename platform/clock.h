// The timer tick: 1 193 182 / 65 536 Hz (about 18.2 a second), as on a PC.
#pragma once

#include <cstdint>
#include <limits>

namespace vx {

using Tick = std::int64_t;

// The deadline of a wait that nothing timed ends: it lasts until input
// comes (Terminal::ReadInput).
inline constexpr Tick kNoDeadline = std::numeric_limits<Tick>::max();

inline constexpr std::int64_t kTickNumerator = 65536;      // seconds per tick =
inline constexpr std::int64_t kTickDenominator = 1193182;  //   65536 / 1193182

// The number of whole ticks that last at least `seconds`.
constexpr int TicksIn(int seconds) {
  return static_cast<int>((seconds * kTickDenominator + kTickNumerator - 1) / kTickNumerator);
}

class Clock {
 public:
  virtual ~Clock() = default;
  // The current tick count; it never goes backwards.
  virtual Tick Ticks() = 0;
  // The tick count as it was a moment ago (a few milliseconds late at
  // most), read more cheaply than Ticks: for code that only needs to
  // notice that a new tick began, many times a tick. It never goes
  // backwards either.
  virtual Tick RecentTicks() { return Ticks(); }
  // Returns once the tick count has reached `tick` (at once if it has).
  // Never spins.
  virtual void SleepUntil(Tick tick) = 0;
  // Nanoseconds from now until `tick` begins; 0 or less when it has begun.
  virtual std::int64_t NanosUntil(Tick tick) = 0;
};

}  // namespace vx
