#include "config/erase_config.h"

#include "config/setup_dialog.h"
#include "listings/output_options.h"
#include "shell/program_state.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "userfile/file_services.h"
#include "userfile/user_file_location.h"

namespace vx {

const std::string kEraseConfirmText =
    "You are about to ERASE the VX.CFG file!   "
    "You will have to CREATE a new one.        "
    "IF this is *NOT* what you want to do....  "
    "Press ESC - Any other Key will continue!";

namespace {

// A box of width 32 from row 5 for 50 ticks; the cursor is put back.
// A warning sounds first and shows red in colour mode.
void ShowNote(const std::string& text, bool warning, const ColourScheme& scheme) {
  const int row = CursorRow(), col = CursorColumn();
  if (warning) PlaySignal(6);
  SetCursor(5, 1);
  MessageBox(text, 32, scheme);
  if (warning && Program().ColourMode)
    PaintRegion(5, MessageBoxLeft(32), CursorRow(), MessageBoxRight(32), 79);
  WaitTicks(50);
  MessageBox("", 32, scheme);
  SetCursor(row, col);
}

}  // namespace

void ConfirmErase(const ColourScheme& scheme, bool& cancelled) {
  const int row = CursorRow(), col = CursorColumn();
  StatusLine(Program().UserFileSpec);
  SetCursor(10, 1);
  MessageBox(kEraseConfirmText, 40, scheme);
  if (Program().ColourMode) PaintRegion(10, 18, 15, 61, 79);
  const Key key = WaitKey();
  cancelled = key.size() == 1 && key[0] == 27;
  MessageBox("", 40, scheme);
  SetCursor(row, col);
}

bool EraseConfig(const ColourScheme& scheme) {
  bool cancelled = false;
  ConfirmErase(scheme, cancelled);
  if (cancelled) return false;

  FileDelete(kConfigFileName);
  if (FileErrorNumber == 0) {
    ShowNote(kEraseDoneText, false, scheme);
    return true;
  }
  ShowNote(kEraseFailedText + ErrorText(FileErrorNumber), true, scheme);
  FirstRunSetup();
  return false;
}

}  // namespace vx
