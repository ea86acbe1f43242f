// Keyboard services. Every read and wait here is a step boundary at which
// pending hot keys run (see hot_key_trap.h), except that WaitKey counts as
// one step: hot keys pressed during it run after it has its key.
#pragma once

#include "platform/key.h"

namespace vx {

// No wait: empty, one character, or code 0 + scan code.
Key ReadKey();
// Polls ReadKey until a key arrives, sleeping on the terminal between
// ticks rather than spinning; hot keys run as they are pressed.
Key PollKey();
// Waits for one key, as one step.
Key WaitKey();
// Empties the keyboard buffer.
void FlushKeys();

// Keys typed but not yet read (hot keys are never among them).
int KeysBuffered();
// Drops the buffer and any pending hot key; for a fresh start.
void ResetKeyboard();

// Fetches what the terminal has, waiting until tick `deadline` at most
// (a deadline already begun: no wait). Hot keys are taken out of the
// stream here. Returns true when something arrived.
bool PumpInput(long long deadline);

// Shows the screen on the terminal if it changed.
void PresentScreen();

}  // namespace vx
