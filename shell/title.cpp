#include "shell/title.h"

#include "data/title_logo.h"
#include "platform/program_end.h"
#include "shell/tune.h"
#include "ui/attributes.h"
#include "ui/message_box.h"
#include "ui/program_exits.h"
#include "ui/screen.h"
#include "ui/timing.h"

namespace vx {

std::string TitleLogoText() {
  std::string text;
  for (const char* line : TitleLogo) text += line;
  return text;
}

void TitleSequence(const ColourScheme& scheme, bool tuneOff) {
  DrawBackdrop();
  SetCursor(2, 40);
  MessageBox(TitleLogoText(), 50, scheme);
  if (!tuneOff) PlayTune();
  SetCursor(19, 2);
  MessageBox(TitleBanner, 72, scheme);

  if (scheme.ColourMode) {
    // These rectangles must follow the cursor positions and box widths above: columns 13 to 66 are
    // 54 wide, the 50 of the logo box plus 4.
    auto logo = [](int attr) { PaintRegion(2, 13, 17, 66, attr); };
    auto banner = [](int attr) { PaintRegion(19, 2, 22, 77, attr); };
    logo(kDarkGreyOnBlack);
    WaitTicks(10);
    logo(kBrightWhiteOnRed);
    banner(kDarkGreyOnBlack);
    WaitTicks(10);
    logo(kBrightWhiteOnBrown);
    banner(kBrightWhiteOnGreen);
    WaitTicks(10);
    logo(kBrightWhiteOnGreen);
    banner(kBrightWhiteOnRed);
    WaitTicks(10);
    logo(kDarkGreyOnBlack);
    banner(kDarkGreyOnBlack);
  }

  WaitTicks(100);
  MessageBox("", 72, scheme);
  WaitTicks(20);
}

void Farewell(const ColourScheme& scheme, bool tuneOff) {
  DrawBackdrop();
  SetCursor(2, 40);
  MessageBox(TitleLogoText(), 50, scheme);
  SetCursor(20, 2);
  MessageBox(FarewellText, 72, scheme);
  if (tuneOff) {
    WaitTicks(100);
  } else {
    PlayTune();
    WaitTicks(30);
  }
  SetColours(colour::LightGrey, colour::Black);
  ClearScreen();
  throw ProgramEnd{kFarewellExitCode, {}};
}

}  // namespace vx
