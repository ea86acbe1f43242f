/*
 * Holds the title tune as pitch and length pairs and plays it note by note, waiting in silence for
 * a pitch of 0.
 */
#include "shell/tune.h"

#include "ui/sound.h"
#include "ui/timing.h"

namespace vx {

const Tune kTitleTune = {
    23, {{{262, 2}, {294, 2}, {330, 2}, {262, 2}, {294, 4}, {349, 4}, {330, 2}, {349, 2},
          {392, 2}, {330, 2}, {294, 4}, {349, 4}, {330, 2}, {349, 2}, {392, 2}, {330, 2},
          {349, 2}, {392, 2}, {440, 2}, {494, 2}, {523, 4}, {494, 4}, {523, 4}}}};

void PlayTune() {
  // A count above 23 would read past the array.
  const int count = kTitleTune.count < 23 ? kTitleTune.count : 23;
  for (int i = 0; i < count; ++i) {
    const Note& note = kTitleTune.notes[static_cast<std::size_t>(i)];
    if (note.hertz != 0)
      SoundTone(note.hertz, note.ticks);
    else
      WaitTicks(note.ticks);
  }
}

}  // namespace vx
