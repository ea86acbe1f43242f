/*
 * Replays scripted keys by due tick, sleeping on the caller's clock until the next key or the
 * deadline, whichever comes first.
 */
#include "platform/test_terminal.h"

namespace vx {

std::optional<Key> TestTerminal::ReadInput(Clock& clock, Tick deadline) {
  const Tick now = clock.Ticks();
  const bool blocking = deadline > now;
  if (script_.empty()) {
    if (blocking) throw ScriptExhausted("the program waits for a key but the script is used up");
    return std::nullopt;
  }
  const Scripted& next = script_.front();
  if (next.due <= now) {
    // Copied before the pop, which destroys the entry `next` refers to.
    Key key = next.key;
    script_.pop_front();
    return key;
  }
  if (!blocking) return std::nullopt;
  // A tie goes to the key: at tick 5, due 8 with deadline 8 still returns it.
  if (next.due <= deadline) {
    clock.SleepUntil(next.due);
    Key key = next.key;
    script_.pop_front();
    return key;
  }
  clock.SleepUntil(deadline);
  ++emptyWakeUps_;
  return std::nullopt;
}

}  // namespace vx
