// A clock for tests: time stands still until a wait moves it, and a wait
// moves it at once.
#pragma once

#include "platform/clock.h"

namespace vx {

class VirtualClock : public Clock {
 public:
  Tick Ticks() override { return now_; }
  void SleepUntil(Tick tick) override {
    if (tick > now_) now_ = tick;
  }
  std::int64_t NanosUntil(Tick tick) override { return tick > now_ ? (tick - now_) * 54925401 : 0; }
  void Set(Tick tick) { now_ = tick; }

 private:
  Tick now_ = 0;
};

}  // namespace vx
