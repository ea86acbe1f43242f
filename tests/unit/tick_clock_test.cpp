#include "platform/tick_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TickClock, BoundariesAreExactAndConsistent) {
  // Tick 1 begins at 65536e9 / 1193182 ns = 54925401.5... ns, rounded up.
  EXPECT_EQ(TickClock::NanosAtTick(0), 0);
  EXPECT_EQ(TickClock::NanosAtTick(1), 54925402);
  EXPECT_EQ(TickClock::TickAtNanos(54925401), 0);
  EXPECT_EQ(TickClock::TickAtNanos(54925402), 1);
  // 1193182 ticks are exactly 65536 s.
  EXPECT_EQ(TickClock::NanosAtTick(1193182), 65536LL * 1000000000LL);
  // Boundaries stay exact far beyond the range of 64-bit intermediates
  // (a year of ticks and more).
  for (Tick t : {Tick{2}, Tick{3}, Tick{18}, Tick{1193181}, Tick{1193183}, Tick{600000000},
                 Tick{5000000000}}) {
    const std::int64_t at = TickClock::NanosAtTick(t);
    EXPECT_EQ(TickClock::TickAtNanos(at), t) << t;
    EXPECT_EQ(TickClock::TickAtNanos(at - 1), t - 1) << t;
  }
}

TEST(TickClock, SleepUntilReachesTheTargetTick) {
  TickClock clock;
  const Tick start = clock.Ticks();
  EXPECT_GE(start, 0);
  const Tick target = start + 2;
  clock.SleepUntil(target);
  EXPECT_GE(clock.Ticks(), target);
  EXPECT_LE(clock.NanosUntil(target), 0);
}

TEST(TickClock, PastTicksHaveBegunAndFutureOnesHaveNot) {
  TickClock clock;
  const Tick now = clock.Ticks();
  EXPECT_LE(clock.NanosUntil(now), 0);
  EXPECT_LE(clock.NanosUntil(now - 5), 0);
  EXPECT_GT(clock.NanosUntil(now + 1000), 0);
  clock.SleepUntil(now - 5);  // returns at once
  EXPECT_GE(clock.Ticks(), now);
}

// The cheap reading lags the precise one by a few milliseconds at most:
// never ahead of it, and never a whole tick behind.
TEST(TickClock, RecentTicksFollowTheTicksClosely) {
  TickClock clock;
  for (int i = 0; i < 3; ++i) {
    const Tick before = clock.Ticks();
    clock.SleepUntil(before + 1);
    const Tick recent = clock.RecentTicks();
    const Tick after = clock.Ticks();
    EXPECT_LE(recent, after);
    EXPECT_GE(recent, before);
    EXPECT_GE(after, before + 1);
  }
}

}  // namespace
}  // namespace vx
