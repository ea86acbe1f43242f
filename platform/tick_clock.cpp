#include "platform/tick_clock.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace vx {

namespace {

__extension__ typedef __int128 Wide;

constexpr std::int64_t kNanosPerSecond = 1000000000;
// One tick is kTickNanosNumerator / kTickDenominator nanoseconds.
constexpr Wide kTickNanosNumerator = Wide{kTickNumerator} * kNanosPerSecond;

std::int64_t MonotonicNanos(clockid_t clock = CLOCK_MONOTONIC) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return std::int64_t{ts.tv_sec} * kNanosPerSecond + ts.tv_nsec;
}

// Floor and ceiling of a / b for b > 0, for either sign of a.
Wide FloorDiv(Wide a, Wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
Wide CeilDiv(Wide a, Wide b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

std::int64_t Clamp64(Wide v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
  return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
}

}  // namespace

TickClock::TickClock() : originNanos_(MonotonicNanos()) {}

Tick TickClock::TickAtNanos(std::int64_t nanos) {
  return Clamp64(FloorDiv(Wide{nanos} * kTickDenominator, kTickNanosNumerator));
}

std::int64_t TickClock::NanosAtTick(Tick tick) {
  return Clamp64(CeilDiv(Wide{tick} * kTickNanosNumerator, kTickDenominator));
}

Tick TickClock::TickOf(std::int64_t nanos) {
  if (nanos >= knownStart_ && nanos < knownEnd_) return knownTick_;
  knownTick_ = TickAtNanos(nanos);
  knownStart_ = NanosAtTick(knownTick_);
  knownEnd_ = NanosAtTick(knownTick_ + 1);
  return knownTick_;
}

Tick TickClock::Ticks() { return TickOf(MonotonicNanos() - originNanos_); }

// The coarse clock counts from the same origin as the precise one, a
// little behind it; a reading before tick 0 is still tick 0.
Tick TickClock::RecentTicks() {
  const std::int64_t nanos = MonotonicNanos(CLOCK_MONOTONIC_COARSE) - originNanos_;
  return nanos < 0 ? 0 : TickOf(nanos);
}

std::int64_t TickClock::NanosUntil(Tick tick) {
  const Wide until = Wide{originNanos_} + NanosAtTick(tick) - MonotonicNanos();
  return Clamp64(until);
}

void TickClock::SleepUntil(Tick tick) {
  if (Ticks() >= tick) return;
  // The absolute CLOCK_MONOTONIC time at which `tick` begins; the kernel
  // returns no earlier than that, so Ticks() is then at least `tick`.
  const std::int64_t at = Clamp64(Wide{originNanos_} + NanosAtTick(tick));
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(at / kNanosPerSecond);
  ts.tv_nsec = static_cast<long>(at % kNanosPerSecond);
  // An absolute deadline stays the same across interruptions: just retry.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace vx
