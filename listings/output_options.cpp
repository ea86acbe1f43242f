#include "listings/output_options.h"

#include "shell/program_state.h"
#include "ui/attributes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"

namespace vx {

namespace {

OutputOptionTexts gOptions;

// One flag per key action. A press flips the flag and writes the option
// from it; the option itself is never read to decide, so resets of the
// options elsewhere leave the next press's value where the flag says.
bool NameOrderFlag = false;
bool SortFlag = false;
bool DirectionFlag = false;

// The row-1 indicator cells.
constexpr int kIndicatorRow = 1;
constexpr int kNameOrderColumn = 4;
constexpr int kSortColumn = 16;
constexpr int kDirectionColumn = 17;

constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;

constexpr char kDirectionRefused[] =
    "You CANNOT select A to Z or Z to A order Displays UNLESS the Sort Option is ON!  The 'S' "
    "must show!!  >>>>[F4 Key to change]<<<<";

// The key actions run between two steps of whatever is on screen, so they
// put the cursor back where they found it.
struct CursorKeeper {
  int row = CursorRow();
  int column = CursorColumn();
  ~CursorKeeper() { SetCursor(row, column); }
};

// Indicators are written as teletype output in bright white on black,
// which is left as the teletype colours.
void WriteIndicator(int column, std::string_view text) {
  SetCursor(kIndicatorRow, column);
  SetColours(colour::BrightWhite, colour::Black);
  PrintText(text, true);
}

}  // namespace

OutputOptionTexts& OutputOptions() { return gOptions; }

void NormaliseOptions() {
  for (std::string* option :
       {&gOptions.NameOrderOption, &gOptions.SortOption, &gOptions.DirectionOption})
    if (option->empty()) *option = "OFF";
}

void ToggleNameOrder() {
  CursorKeeper keep;
  NameOrderFlag = !NameOrderFlag;
  if (NameOrderFlag) {
    gOptions.NameOrderOption = "OFF";
    WriteIndicator(kNameOrderColumn, std::string(1, kArrowRight));
  } else {
    gOptions.NameOrderOption = "ON";
    WriteIndicator(kNameOrderColumn, std::string(1, kArrowLeft));
  }
}

void ToggleSort() {
  CursorKeeper keep;
  // Descending order only means something while sorting is on.
  if (gOptions.DirectionOption == "ON") gOptions.DirectionOption = "OFF";
  SortFlag = !SortFlag;
  if (SortFlag) {
    gOptions.SortOption = "OFF";
    WriteIndicator(kSortColumn, std::string("N") + kArrowDown);
  } else {
    // The direction glyph is left as it is.
    gOptions.SortOption = "ON";
    WriteIndicator(kSortColumn, "S");
  }
}

void ToggleDirection(const ColourScheme& scheme) {
  CursorKeeper keep;
  if (gOptions.SortOption != "ON") {
    // Refused: a warning for about five and a half seconds, then the
    // screen beneath comes back. Neither the flag nor the option changes.
    SetCursor(10, 10);
    PlaySignal(6);
    MessageBox(kDirectionRefused, 26, scheme);
    if (Program().ColourMode) PaintRegion(10, 25, 16, 54, 79);
    WaitTicks(100);
    MessageBox("", 0, scheme);
    return;
  }
  DirectionFlag = !DirectionFlag;
  if (DirectionFlag) {
    gOptions.DirectionOption = "OFF";
    WriteIndicator(kDirectionColumn, std::string(1, kArrowDown));
  } else {
    gOptions.DirectionOption = "ON";
    WriteIndicator(kDirectionColumn, std::string(1, kArrowUp));
  }
}

void StatusLine(std::string_view spec) {
  const bool colour = Program().ColourMode;
  const int line = colour ? kBrightWhiteOnLightGrey : kBlackOnLightGrey;
  const int label = colour ? kBlueOnLightGrey : kBlackOnLightGrey;
  const int value = colour ? kBlackOnGreen : kBlackOnLightGrey;
  // Written left to right: a long spec runs under the indicators, which
  // then cover it from column 61 on.
  auto put = [](int column, std::string_view text, int attr) {
    SetCursor(25, column);
    PrintAtCursor(text, attr);
  };
  put(1, std::string(80, ' '), line);
  put(2, "USERFILE:", label);
  put(11, " " + std::string(spec) + " ", value);
  put(61, "F3:", label);
  put(64, std::string{' ', gOptions.NameOrderOption == "ON" ? kArrowLeft : kArrowRight, ' '},
      value);
  put(67, "F4:", label);
  put(70, gOptions.SortOption == "ON" ? " S " : " N ", value);
  put(73, "F5:", label);
  put(76, std::string{' ', gOptions.DirectionOption == "ON" ? kArrowUp : kArrowDown, ' '}, value);
}

void ConfirmOutput(std::string& result, std::string_view mode, const ColourScheme& scheme) {
  NormaliseOptions();
  if (mode == "Yaa") return;
  StatusLine(Program().UserFileSpec);

  // The trailing blanks start each text on a box line of its own.
  std::string text = gOptions.NameOrderOption == "OFF" ? "Output will be FIRST LAST Name order. "
                                                       : "Output will be LAST FIRST Name order. ";
  if (gOptions.SortOption == "OFF") {
    text += "Output will NOT be in SORTED order.   ";
    text += "Output will be in NATURAL order.         ";
  } else {
    text += "Output will be in SORTED order.       ";
  }
  if (gOptions.SortOption == "ON")
    text += gOptions.DirectionOption == "OFF" ? "Output will be in 'A' to 'Z' order.      "
                                              : "Output will be in 'Z' to 'A' order.      ";
  text += "IF this is *NOT* what you want...         ";
  text += "Press ESC - Any other Key will continue!";

  SetCursor(10, 10);
  MessageBox(text, 40, scheme);
  if (Program().ColourMode) PaintRegion(10, 18, 16, 61, kBrightWhiteOnGreen);
  if (WaitKey() == CharKey(kEsc)) result = "YES";
  MessageBox("", 0, scheme);
  SetCursor(1, 1);
}

void ResetOutputOptions() {
  gOptions = {};
  NameOrderFlag = SortFlag = DirectionFlag = false;
}

}  // namespace vx
