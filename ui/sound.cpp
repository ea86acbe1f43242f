/*
 * Plays tones by starting the speaker and counting clock ticks, so a tone lasts as long without a
 * speaker.
 */
#include "ui/sound.h"

#include "platform/platform.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/timing.h"

namespace vx {

void SoundTone(int hertz, int ticks) {
  if (hertz < 37) return;
  Platform& p = CurrentPlatform();
  if (p.speaker) p.speaker->Start(hertz);
  // Repeats the steps of WaitTicks instead of calling it, because the speaker must be stopped
  // between finding a hot key and running it.
  for (int i = 0; i < ticks; ++i) {
    BeforeWaiting();
    p.clock->SleepUntil(p.clock->Ticks() + 1);
    PumpInput(p.clock->Ticks());
    if (HotKeyPending()) {
      // A help screen may stay up for long: no tone sounds over it.
      if (p.speaker) p.speaker->Stop();
      RunPendingHotKeys();
      if (p.speaker) p.speaker->Start(hertz);
    }
  }
  if (p.speaker) p.speaker->Stop();
}

void PlaySignal(int number) {
  WaitTicks(1);
  // Numbers with no tones below still reach the speaker here.
  if (Speaker* speaker = CurrentPlatform().speaker) speaker->Signal(number);
  switch (number) {
    case 2:
      SoundTone(200, 5);
      break;
    case 6:
      for (int hertz : {659, 523, 659, 523}) SoundTone(hertz, 1);
      break;
    default:
      break;
  }
}

}  // namespace vx
