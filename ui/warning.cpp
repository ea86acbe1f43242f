/*
 * Shows warnings as message boxes painted over in the warning colour. The box must be opened
 * before it is painted, because painting only recolours cells already on screen and asks for the
 * open box's area.
 */
#include "ui/warning.h"

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"

namespace vx {

void SoundWarning() { PlaySignal(kWarningSignal); }

// Outside colour mode the box keeps the colours MessageBox gave it.
void PaintWarning(const ScreenArea& area, const ColourScheme& scheme) {
  if (scheme.ColourMode)
    PaintRegion(area.top, area.left, area.bottom, area.right, kWarningAttribute);
}

void ShowWarningBox(std::string_view text, int width, const ColourScheme& scheme) {
  MessageBox(text, width, scheme);
  PaintWarning(OpenMessageBoxArea(), scheme);
}

void ShowWarningBox(std::string_view text, int width, const ColourScheme& scheme,
                    const ScreenArea& redArea) {
  MessageBox(text, width, scheme);
  PaintWarning(redArea, scheme);
}

void Warn(std::string_view text, int width, const ColourScheme& scheme, int ticks) {
  // The signal plays to its end before the box appears, so its ticks come on top of the box's own.
  SoundWarning();
  ShowWarningBox(text, width, scheme);
  WaitTicks(ticks);
  CloseMessageBox(scheme);
}

Key WarnUntilKey(std::string_view text, int width, const ColourScheme& scheme) {
  SoundWarning();
  ShowWarningBox(text, width, scheme);
  const Key key = WaitKey();
  CloseMessageBox(scheme);
  return key;
}

void CloseMessageBox(const ColourScheme& scheme) { MessageBox("", 0, scheme); }

}  // namespace vx
