// A terminal for tests: keys come from a script, each optionally due at a
// given tick. Waiting for a key that is not yet due lets the virtual clock
// run on to the deadline, as real time would; a wait without a deadline
// runs it on to the next key's tick. Waiting when the script is used up
// throws ScriptExhausted, so a test can never hang.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>

#include "platform/terminal.h"

namespace vx {

struct ScriptExhausted : std::runtime_error {
  explicit ScriptExhausted(const std::string& what) : std::runtime_error(what) {}
};

class TestTerminal : public Terminal {
 public:
  explicit TestTerminal(int adapterCode = 7) : adapterCode_(adapterCode) {}

  // Queues a key, available from tick `due` on (0: at once).
  void Type(const Key& key, Tick due = 0) { script_.push_back({key, due}); }
  // Queues every character of `text` as one-character keys.
  void TypeText(const std::string& text, Tick due = 0) {
    for (unsigned char c : text) Type(CharKey(c), due);
  }
  bool ScriptEmpty() const { return script_.empty(); }
  std::size_t KeysLeft() const { return script_.size(); }
  int Presents() const { return presents_; }
  // Waits that ended at their deadline without a key: the times a real
  // program would have woken up for nothing.
  int EmptyWakeUps() const { return emptyWakeUps_; }
  int Bells() const { return bells_; }
  void SetAdapterCode(int code) { adapterCode_ = code; }

  int AdapterCode() override { return adapterCode_; }
  void Present(const ScreenImage&) override { ++presents_; }
  std::optional<Key> ReadInput(Clock& clock, Tick deadline) override;
  void Bell() override { ++bells_; }

 private:
  struct Scripted {
    Key key;
    Tick due;
  };
  std::deque<Scripted> script_;
  int adapterCode_;
  int presents_ = 0;
  int bells_ = 0;
  int emptyWakeUps_ = 0;
};

}  // namespace vx
