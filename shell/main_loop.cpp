#include "shell/main_loop.h"

#include "listings/output_options.h"
#include "shell/program_state.h"
#include "shell/start_up.h"
#include "shell/title.h"
#include "ui/bar_menu.h"
#include "ui/screen.h"

namespace vx {

std::vector<std::string> MainMenuItems() {
  return {"",
          "  Find/View One User   ",
          "  Display All Users     ",
          "  Print All Users to LPT  ",
          "  Change Config File   ",
          "  Create Delimited File ",
          "          QUIT            "};
}

void DispatchChoice(int choice) {
  ProgramState& program = Program();
  switch (choice) {
    case 1:
      // FindUser: finding and viewing one user comes with the detail form.
      break;
    case 2:
      // DisplayUserList: the on-screen listing comes with the listings.
      break;
    case 3:
      // PrintAllUsers: the printed report comes with the printer adapter.
      break;
    case 4:
      // EraseConfig: erasing the configuration comes with the setup
      // dialog; once VX.CFG is deleted, control passes through the
      // configuration check again (CheckConfiguration) before the menu.
      break;
    case 5:
      // ExportDelimited: the delimited export comes with the listings.
      break;
    default:  // 0 (Esc) and 6 (QUIT)
      Farewell(program.Scheme);
  }
}

void MainLoop() {
  const std::vector<std::string> items = MainMenuItems();
  for (;;) {
    NormaliseOptions();
    SetCursor(25, 1);
    int choice = 0;
    int colour = Program().ColourMode ? 79 : 15;
    BarMenu(items, choice, colour);
    DispatchChoice(choice);
  }
}

}  // namespace vx
