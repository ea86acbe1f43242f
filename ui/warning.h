// The program's one way of warning the operator: signal 6, a message box
// at the cursor and, in colour mode only, the box repainted white on red;
// then a fixed wait or one key, and the box removed. Every warning, refusal
// and failure box is drawn through these.
#pragma once

#include <string_view>

#include "platform/key.h"
#include "ui/attributes.h"
#include "ui/colour_scheme.h"
#include "ui/message_box.h"

namespace vx {

inline constexpr int kWarningSignal = 6;

// The warning's sound (signal 6).
void SoundWarning();
// Repaints an area white on red in colour mode; nothing in monochrome.
void PaintWarning(const ScreenArea& area, const ColourScheme& scheme);
// A message box at the cursor, repainted over its own frame (or over
// `redArea` where a fixed rectangle is wanted) in colour mode. No sound,
// no wait; the cursor is left on the box's bottom frame.
void ShowWarningBox(std::string_view text, int width, const ColourScheme& scheme);
void ShowWarningBox(std::string_view text, int width, const ColourScheme& scheme,
                    const ScreenArea& redArea);
// The whole warning with a fixed wait: sound, box, `ticks` ticks, box removed.
void Warn(std::string_view text, int width, const ColourScheme& scheme, int ticks);
// The whole warning ended by a key: sound, box, one key, box removed; the
// key is returned.
Key WarnUntilKey(std::string_view text, int width, const ColourScheme& scheme);
// Removes the box last opened, restoring what it covered.
void CloseMessageBox(const ColourScheme& scheme);

}  // namespace vx
