// The short tune of the title and the farewell.
#pragma once

#include <array>

namespace vx {

struct Note {
  int hertz;  // 0 is a rest
  int ticks;
};

struct Tune {
  int count;  // notes to play
  std::array<Note, 23> notes;
};

extern const Tune kTitleTune;

// Plays the tune's notes in order with no gap; returns when the last ends.
void PlayTune();

}  // namespace vx
