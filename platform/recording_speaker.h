// A speaker for tests: records every start, stop and signal with the tick
// at which it happened.
#pragma once

#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace vx {

class RecordingSpeaker : public Speaker {
 public:
  enum class Kind { Start, Stop, Signal };
  struct Event {
    Kind kind;
    int value;  // hertz for Start, the signal number for Signal, 0 for Stop
    Tick tick;
  };

  explicit RecordingSpeaker(Clock& clock) : clock_(clock) {}

  void Start(int hertz) override { events_.push_back({Kind::Start, hertz, clock_.Ticks()}); }
  void Stop() override { events_.push_back({Kind::Stop, 0, clock_.Ticks()}); }
  void Signal(int number) override { events_.push_back({Kind::Signal, number, clock_.Ticks()}); }

  const std::vector<Event>& Events() const { return events_; }
  void Clear() { events_.clear(); }

  // The tones played, as (hertz, ticks) pairs in order.
  std::vector<std::pair<int, Tick>> Tones() const {
    std::vector<std::pair<int, Tick>> out;
    for (std::size_t i = 0; i + 1 < events_.size(); ++i)
      if (events_[i].kind == Kind::Start)
        for (std::size_t j = i + 1; j < events_.size(); ++j)
          if (events_[j].kind == Kind::Stop) {
            out.emplace_back(events_[i].value, events_[j].tick - events_[i].tick);
            break;
          }
    return out;
  }
  std::vector<int> Signals() const {
    std::vector<int> out;
    for (const Event& e : events_)
      if (e.kind == Kind::Signal) out.push_back(e.value);
    return out;
  }

 private:
  Clock& clock_;
  std::vector<Event> events_;
};

}  // namespace vx
