/*
 * Shows the menu, runs the chosen tool and comes back to the menu, with one ProgramState lent by
 * reference throughout, so that the options and the user file spec carry over from one tool to the
 * next. The loop has no exit of its own: it ends when a call such as Farewell throws ProgramEnd
 * past it.
 */
#include "shell/main_loop.h"

#include "config/erase_config.h"
#include "listings/output_options.h"
#include "listings/printed_report.h"
#include "listings/user_list_screen.h"
#include "shell/start_up.h"
#include "shell/title.h"
#include "tools/delimited_export.h"
#include "tools/find_user.h"
#include "ui/attributes.h"
#include "ui/bar_menu.h"
#include "ui/screen.h"

namespace vx {

std::vector<std::string> MainMenuItems() {
  // Slot 0 is an empty filler, so an item's index equals the case number in DispatchChoice: QUIT,
  // the last, is 6.
  return {"",
          "  Find/View One User   ",
          "  Display All Users     ",
          "  Print All Users to LPT  ",
          "  Change Config File   ",
          "  Create Delimited File ",
          "          QUIT            "};
}

void DispatchChoice(ProgramState& program, int choice) {
  switch (choice) {
    case 1: {
      std::string result;
      FindUser(program.UserFileSpec, program.Options, program.RecordBuffer, result, program.Scheme);
      break;
    }
    case 2: {
      std::string result;
      DisplayUserList(program.UserFileSpec, program.Options, result, program.RecordBuffer,
                      program.Scheme);
      break;
    }
    case 3:
      PrintAllUsers(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
      break;
    case 4:
      switch (EraseConfig(program.UserFileSpec, program.Options, program.Scheme)) {
        case EraseOutcome::Erased:
          // The configuration check runs again and, finding no file, the
          // setup dialog before the menu comes back.
          CheckConfiguration(program);
          break;
        case EraseOutcome::Quit:
          // Farewell ends the program, so control does not run on into the Kept case.
          Farewell(program.Scheme, program.TuneOff);
        case EraseOutcome::Kept:
          break;
      }
      break;
    case 5:
      ExportDelimited(program.UserFileSpec, program.Options, program.RecordBuffer, program.Scheme);
      break;
    default:  // 0 (Esc) and 6 (QUIT)
      Farewell(program.Scheme, program.TuneOff);
  }
}

void MainLoop(ProgramState& program) {
  const std::vector<std::string> items = MainMenuItems();
  for (;;) {
    NormaliseOptions(program.Options);
    SetCursor(25, 1);
    // Set to 0 on each pass, so BarMenu is not handed the previous choice.
    int choice = 0;
    BarMenu(items, choice, program.Scheme.ColourMode ? kBrightWhiteOnRed : kBrightWhiteOnBlack);
    DispatchChoice(program, choice);
  }
}

}  // namespace vx
