/*
 * Erases the configuration file after a confirming key and tells the caller how to go on.
 * EraseConfig first runs ConfirmErase, and Esc there returns before the disk is touched. A
 * successful deletion leaves userFileSpec unchanged, while a failed one goes straight into the
 * setup dialog, which may replace it.
 */
#include "config/erase_config.h"

#include "config/setup_dialog.h"
#include "listings/output_options.h"
#include "platform/file_services.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "ui/warning.h"
#include "userfile/user_file_location.h"

namespace vx {

// The pieces join into one text of 166 characters without line ends, so the padding blanks decide
// where the box breaks it.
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
  SetCursor(5, 1);
  if (warning) {
    Warn(text, 32, scheme, 50);
  } else {
    MessageBox(text, 32, scheme);
    WaitTicks(50);
    CloseMessageBox(scheme);
  }
  SetCursor(row, col);
}

}  // namespace

void ConfirmErase(const std::string& userFileSpec, const OutputOptions& options,
                  const ColourScheme& scheme, bool& cancelled) {
  const int row = CursorRow(), col = CursorColumn();
  StatusLine(userFileSpec, options, scheme);
  SetCursor(10, 1);
  ShowWarningBox(kEraseConfirmText, 40, scheme);
  const Key key = WaitKey();
  // Extended keys, which start with code 0, differ from Esc and so confirm the erasure.
  cancelled = key == CharKey(kEsc);
  CloseMessageBox(scheme);
  SetCursor(row, col);
}

EraseOutcome EraseConfig(std::string& userFileSpec, const OutputOptions& options,
                         const ColourScheme& scheme) {
  bool cancelled = false;
  ConfirmErase(userFileSpec, options, scheme, cancelled);
  if (cancelled) return EraseOutcome::Kept;

  FileDelete(StartFile{kConfigFileName});
  if (FileErrorNumber == 0) {
    ShowNote(kEraseDoneText, false, scheme);
    return EraseOutcome::Erased;
  }
  // The error text is built before the setup dialog runs, because its own file calls set
  // FileErrorNumber again.
  ShowNote(kEraseFailedText + ErrorText(FileErrorNumber), true, scheme);
  return FirstRunSetup(scheme, userFileSpec) == SetupOutcome::Quit ? EraseOutcome::Quit
                                                                   : EraseOutcome::Kept;
}

}  // namespace vx
