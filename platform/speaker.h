// The PC speaker seam. Timing is never the speaker's business: the sound
// services start and stop tones around their own tick waits.
#pragma once

namespace vx {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Start(int hertz) = 0;  // sound until Stop
  virtual void Stop() = 0;
  // Called once when built-in signal `number` (2 or 6) begins, before its
  // tones; lets a speaker that cannot play tones ring a bell instead.
  virtual void Signal(int number) = 0;
};

}  // namespace vx
