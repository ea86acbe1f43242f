// The terminal seam: presents the screen image and delivers keys.
#pragma once

#include <optional>

#include "platform/cell.h"
#include "platform/clock.h"
#include "platform/key.h"

namespace vx {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Display-adapter code: 7 (VGA colour) or 1 (monochrome).
  virtual int AdapterCode() = 0;

  // Makes the terminal show `image`. Adapters send only what changed.
  virtual void Present(const ScreenImage& image) = 0;

  // Waits for one key until tick `deadline` begins, then returns it, or
  // nothing when the deadline passed. A deadline that has already begun
  // makes this a non-waiting read; kNoDeadline waits without a timeout,
  // waking for nothing but input (a resize is served inside and waited
  // on). Keys with no PC meaning are dropped.
  // When the terminal is gone (end of input, read error) it throws
  // ProgramEnd, as a hang-up does.
  virtual std::optional<Key> ReadInput(Clock& clock, Tick deadline) = 0;

  // Rings the terminal bell once.
  virtual void Bell() = 0;
};

}  // namespace vx
