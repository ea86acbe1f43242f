#include "shell/title.h"

#include "data/title_logo.h"
#include "platform/program_end.h"
#include "shell/program_state.h"
#include "shell/tune.h"
#include "ui/attributes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/timing.h"

namespace vx {

void DrawBackdrop() {
  const int row = CursorRow(), col = CursorColumn();
  ClearScreen();
  const std::string line(kScreenColumns, static_cast<char>(176));
  for (int r = 1; r <= kScreenRows; ++r) {
    SetCursor(r, 1);
    PrintAtCursor(line, kBackdropAttribute);
    WaitTicks(1);
  }
  SetCursor(row, col);
}

std::string TitleLogoText() {
  std::string text;
  for (const char* line : TitleLogo) text += line;
  return text;
}

void TitleSequence(const ColourScheme& scheme, bool colourMode, bool tuneOff) {
  DrawBackdrop();
  SetCursor(2, 40);
  MessageBox(TitleLogoText(), 50, scheme);
  if (!tuneOff) PlayTune();
  SetCursor(19, 2);
  MessageBox(TitleBanner, 72, scheme);

  if (colourMode) {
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

void Farewell(const ColourScheme& scheme) {
  DrawBackdrop();
  SetCursor(2, 40);
  MessageBox(TitleLogoText(), 50, scheme);
  SetCursor(20, 2);
  MessageBox(FarewellText, 72, scheme);
  if (Program().TuneOff) {
    WaitTicks(100);
  } else {
    PlayTune();
    WaitTicks(30);
  }
  SetColours(colour::LightGrey, colour::Black);
  ClearScreen();
  throw ProgramEnd{0};
}

void FatalExit(const ColourScheme& scheme) {
  SetCursor(10, 1);
  MessageBox(kFatalExitText, 30, scheme);
  if (Program().ColourMode) PaintRegion(10, 23, 15, 56, 79);
  WaitKey();
  MessageBox("", 30, scheme);
  throw ProgramEnd{0};
}

}  // namespace vx
