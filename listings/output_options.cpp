#include "listings/output_options.h"

#include "ui/attributes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "ui/warning.h"

namespace vx {

namespace {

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

void NormaliseOptions(OutputOptions& options) {
  for (std::string* option :
       {&options.NameOrderOption, &options.SortOption, &options.DirectionOption})
    if (option->empty()) *option = "OFF";
}

void ToggleNameOrder(OutputOptions& options) {
  CursorKeeper keep;
  options.NameOrderFlag = !options.NameOrderFlag;
  if (options.NameOrderFlag) {
    options.NameOrderOption = "OFF";
    WriteIndicator(kNameOrderColumn, std::string(1, kArrowRight));
  } else {
    options.NameOrderOption = "ON";
    WriteIndicator(kNameOrderColumn, std::string(1, kArrowLeft));
  }
}

void ToggleSort(OutputOptions& options) {
  CursorKeeper keep;
  // Descending order only means something while sorting is on.
  if (options.DirectionOption == "ON") options.DirectionOption = "OFF";
  options.SortFlag = !options.SortFlag;
  if (options.SortFlag) {
    options.SortOption = "OFF";
    WriteIndicator(kSortColumn, std::string("N") + kArrowDown);
  } else {
    // The direction glyph is left as it is.
    options.SortOption = "ON";
    WriteIndicator(kSortColumn, "S");
  }
}

void ToggleDirection(OutputOptions& options, const ColourScheme& scheme) {
  CursorKeeper keep;
  if (options.SortOption != "ON") {
    // Refused: a warning for about five and a half seconds, then the
    // screen beneath comes back. Neither the flag nor the option changes.
    SetCursor(10, 10);
    Warn(kDirectionRefused, 26, scheme, 100);
    return;
  }
  options.DirectionFlag = !options.DirectionFlag;
  if (options.DirectionFlag) {
    options.DirectionOption = "OFF";
    WriteIndicator(kDirectionColumn, std::string(1, kArrowDown));
  } else {
    options.DirectionOption = "ON";
    WriteIndicator(kDirectionColumn, std::string(1, kArrowUp));
  }
}

void StatusLine(std::string_view spec, const OutputOptions& options, const ColourScheme& scheme) {
  const bool colour = scheme.ColourMode;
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
  std::string shown = " ";
  shown += spec;
  shown += ' ';
  put(11, shown, value);
  put(61, "F3:", label);
  put(64, std::string{' ', options.NameOrderOption == "ON" ? kArrowLeft : kArrowRight, ' '}, value);
  put(67, "F4:", label);
  put(70, options.SortOption == "ON" ? " S " : " N ", value);
  put(73, "F5:", label);
  put(76, std::string{' ', options.DirectionOption == "ON" ? kArrowUp : kArrowDown, ' '}, value);
}

void ConfirmOutput(OutputOptions& options, std::string_view spec, std::string& result,
                   std::string_view mode, const ColourScheme& scheme) {
  NormaliseOptions(options);
  if (mode == "Yaa") return;
  StatusLine(spec, options, scheme);

  // The trailing blanks start each text on a box line of its own.
  std::string text = options.NameOrderOption == "OFF" ? "Output will be FIRST LAST Name order. "
                                                      : "Output will be LAST FIRST Name order. ";
  if (options.SortOption == "OFF") {
    text += "Output will NOT be in SORTED order.   ";
    text += "Output will be in NATURAL order.         ";
  } else {
    text += "Output will be in SORTED order.       ";
  }
  if (options.SortOption == "ON")
    text += options.DirectionOption == "OFF" ? "Output will be in 'A' to 'Z' order.      "
                                             : "Output will be in 'Z' to 'A' order.      ";
  text += "IF this is *NOT* what you want...         ";
  text += "Press ESC - Any other Key will continue!";

  SetCursor(10, 10);
  MessageBox(text, 40, scheme);
  if (scheme.ColourMode) PaintRegion(10, 18, 16, 61, kBrightWhiteOnGreen);
  if (WaitKey() == CharKey(kEsc)) result = "YES";
  CloseMessageBox(scheme);
  SetCursor(1, 1);
}

}  // namespace vx
