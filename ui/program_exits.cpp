#include "ui/program_exits.h"

#include <string>
#include <utility>

#include "platform/program_end.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/timing.h"
#include "ui/warning.h"

namespace vx {

void DrawBackdrop() {
  // Saved first because ClearScreen moves the cursor to the text window's top.
  const int row = CursorRow(), col = CursorColumn();
  ClearScreen();
  const std::string line(kScreenColumns, static_cast<char>(176));
  for (int r = 1; r <= kScreenRows; ++r) {
    SetCursor(r, 1);
    PrintAtCursor(line, 7);
    WaitTicks(1);
  }
  SetCursor(row, col);
}

void FatalExit(const ColourScheme& scheme, std::string failure) {
  SetCursor(10, 1);
  ShowWarningBox(kFatalExitText, 30, scheme);
  WaitKey();
  CloseMessageBox(scheme);
  throw ProgramEnd{kFatalExitCode, std::move(failure)};
}

}  // namespace vx
