// Speaker services. Their timing is exact whatever the speaker can do.
#pragma once

namespace vx {

// Sounds f Hz for n ticks; below 37 Hz returns at once, silent.
void SoundTone(int hertz, int ticks);
// After a one-tick wait: 2 = 200 Hz for 5 ticks; 6 = 659, 523, 659, 523 Hz,
// one tick each.
void PlaySignal(int number);

}  // namespace vx
