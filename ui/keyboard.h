// Keyboard services. Every read and wait here is a step boundary at which
// pending hot keys run (see hot_key_trap.h), except that WaitKey counts as
// one step: hot keys pressed during it run after it has its key.
#pragma once

#include "platform/key.h"

namespace vx {

// No wait: empty, one character, or code 0 + scan code.
Key ReadKey();
// Polls ReadKey until a key arrives, sleeping on the terminal until input
// comes (no wake-up while none does); hot keys run as they are pressed.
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
// (a deadline already begun: no wait; kNoDeadline: until input comes).
// Hot keys are taken out of the stream here. Returns true when something
// arrived.
bool PumpInput(long long deadline);

// What every wait does before it sleeps: shows the screen, and forgets the
// user-file records read ahead (DropRecordBlocks), since the file may
// change while the program waits.
void BeforeWaiting();

// Shows the screen on the terminal if it changed.
void PresentScreen();

}  // namespace vx
