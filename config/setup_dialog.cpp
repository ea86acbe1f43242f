#include "config/setup_dialog.h"

#include <vector>

#include "config/config_file.h"
#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/file_services.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/program_exits.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "ui/warning.h"

namespace vx {

const std::string kSetupFirstScreenText =
    "The configuration file required for this program was not found! Please make the "
    "appropraite choices as they are requested........" +
    std::string(21, ' ') + "(Esc Key to Quit - Any other key to Continue)";
const std::string kSetupDrivePrompt = "Please select the DRIVE where the USER file is located.";
const std::string kSetupPathPrompt =
    "Please enter the PATH to the USER file." + std::string(41, ' ');
const std::string kSetupNamePrompt =
    "Please enter the NAME of your USER file." + std::string(40, ' ');
const std::string kSetupApprovalText =
    "From now on, this is WHERE I am going to look and WHAT I am going to look for...  Does it "
    "meet with your Approval?          ([ENTER] to Accept or [ESC] to Reject.)";
const std::string kSetupSavingText =
    "Saving the Information you entered into the new Configuration File for future "
    "reference........" +
    std::string(69, ' ');

std::string BadDriveText(char drive) {
  return std::string("What are you, some kinda TWIT, you don't have a Drive \"") + drive + "\"!";
}

std::string BadPathText(std::string_view path) {
  return "No Subdirectory " + std::string(path) + " found!";
}

std::string BadNameText(std::string_view path) {
  return "   No USER file by that name in " + std::string(path) + " Subdirectory!";
}

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// The directory as typed, as the dialog keeps it: "\" for the root,
// otherwise "\" and the typed text in upper case. Separators typed at
// either end are dropped, so that the drive, the directory and the name
// join with exactly one between them: "bbs\data", "\bbs\data" and
// "bbs\data\" are all "\BBS\DATA".
std::string DirectoryPath(std::string_view typed) {
  while (!typed.empty() && IsSeparator(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && IsSeparator(typed.back())) typed.remove_suffix(1);
  std::string path = "\\";
  path += AsciiUpper(std::string(typed));
  return path;
}

// The file name as typed, as the dialog keeps it: upper case, "USERS" when
// nothing was typed, with its own "\" unless the directory is the root.
// Separators typed before it are dropped, as they would double the one
// that joins it to the directory.
std::string FileName(std::string_view typed, std::string_view path) {
  if (typed.empty()) typed = "USERS";
  while (!typed.empty() && IsSeparator(typed.front())) typed.remove_prefix(1);
  std::string name = path == "\\" ? "" : "\\";
  name += AsciiUpper(std::string(typed));
  return name;
}

// Runs the field editor on the cursor row until Enter or Esc ends it;
// returns 13 or 27.
int EditField(std::string& text, int left, int right) {
  int exitCode = 0;
  do {
    FieldEditor(text, left, right, exitCode);
  } while (exitCode != kEnter && exitCode != kEsc);
  return exitCode;
}

// The first screen, red in colour mode; false when Esc ends the program.
bool FirstScreen(const ColourScheme& scheme) {
  SetCursor(18, 1);
  ShowWarningBox(kSetupFirstScreenText, 50, scheme);
  const Key key = WaitKey();
  if (key.size() == 1 && key[0] == kEsc) return false;
  CloseMessageBox(scheme);
  return true;
}

// The path question with its check on the chosen drive. False on Esc.
// The drive's current directory is put back after the check, so that
// nothing outside the dialog sees a change.
bool AskPath(char drive, std::string& path, const ColourScheme& scheme) {
  const std::string driveText(1, drive);
  for (;;) {
    path = std::string(37, ' ');
    SetCursor(5, 1);
    MessageBox(kSetupPathPrompt, 40, scheme);
    SetCursor(7, std::nullopt);
    if (EditField(path, 20, 59) == kEsc) {
      CloseMessageBox(scheme);
      return false;
    }
    path = DirectoryPath(path);

    // A wildcard names no directory: refused like one that is not there.
    const std::string remembered = DirCurrent(driveText);
    DirChange(driveText + ":" + path);
    if (FileErrorNumber != 0 || HasWildcard(path)) {
      SoundWarning();
      CloseMessageBox(scheme);
      SetCursor(12, 1);
      ShowWarningBox(BadPathText(path), 40, scheme);
      WaitTicks(100);
      DirChange(driveText + ":" + remembered);
      CloseMessageBox(scheme);
      continue;
    }
    CloseMessageBox(scheme);
    DirChange(driveText + ":" + remembered);
    return true;
  }
}

// The name question; the name must be a file in the directory. False on
// Esc.
bool AskName(char drive, const std::string& path, std::string& name, const ColourScheme& scheme) {
  for (;;) {
    name = std::string(12, ' ');
    SetCursor(10, 1);
    MessageBox(kSetupNamePrompt, 40, scheme);
    SetCursor(12, std::nullopt);
    if (EditField(name, 33, 44) == kEsc) {
      CloseMessageBox(scheme);
      return false;
    }
    name = FileName(name, path);

    // FileExists takes wildcards, but a pattern such as *.* names no one
    // file to open: it is refused like a name that is not there.
    const std::string userFile = std::string(1, drive) + ":" + path + name;
    if (HasWildcard(name) || !FileExists(userFile)) {
      SetCursor(15, 1);
      CloseMessageBox(scheme);
      SoundWarning();
      // The red covers rows 15-18 whatever the number of lines.
      ShowWarningBox(BadNameText(path), 30, scheme, {15, 23, 18, 56});
      WaitTicks(100);
      CloseMessageBox(scheme);
      continue;
    }
    CloseMessageBox(scheme);
    return true;
  }
}

// The approval of the whole user file name; true on Enter. Keys typed
// before the boxes appeared are dropped, and only Enter and Esc count.
bool Approve(char drive, const std::string& path, const std::string& name,
             const ColourScheme& scheme) {
  SetCursor(4, 1);
  MessageBox(kSetupApprovalText, 40, scheme);
  SetCursor(13, 20);
  const std::string driveText(1, drive);
  MessageBox(" " + driveText + ":" + path + name + " ",
             static_cast<int>(driveText.size() + path.size() + name.size()) + 4, scheme);
  FlushKeys();
  for (;;) {
    // An extended key's first character is code 0, which is neither.
    const Key key = PollKey();
    if (key[0] == kEnter) return true;
    if (key[0] == kEsc) return false;
  }
}

}  // namespace

char ChooseDrive(const ColourScheme& scheme) {
  std::vector<std::string> driveList(1);  // entry 0 is not an entry
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    driveList.push_back(std::string(1, letter) + ":");
  for (;;) {
    SetCursor(1, 1);
    MessageBox(kSetupDrivePrompt, 20, scheme);
    SetCursor(7, 37);
    int choice = DriveCurrent() - 64;
    int boxBottom = 16;
    std::string exitKey;
    PickList(driveList, choice, 2, boxBottom, exitKey, scheme);  // entries of two characters
    const char drive = static_cast<char>(64 + choice);           // Enter and Esc alike
    CloseMessageBox(scheme);
    if (DriveValid(std::string(1, drive))) return drive;

    SetCursor(8, 13);
    Warn(BadDriveText(drive), 35, scheme, 50);
    SetCursor(7, 37);
  }
}

SetupOutcome FirstRunSetup(const ColourScheme& scheme, std::string& userFileSpec) {
  DrawBackdrop();
  SoundWarning();
  for (;;) {  // every Esc after the first screen comes back here
    if (!FirstScreen(scheme)) return SetupOutcome::Quit;
    const char drive = ChooseDrive(scheme);
    std::string path, name;
    if (!AskPath(drive, path, scheme)) continue;
    if (!AskName(drive, path, name, scheme)) continue;
    if (!Approve(drive, path, name, scheme)) {
      DrawBackdrop();  // both boxes vanish with it
      continue;
    }
    SetCursor(18, 20);
    CloseMessageBox(scheme);  // the user file box; the approval box stays
    MessageBox(kSetupSavingText, 50, scheme);
    WaitTicks(30);
    CloseMessageBox(scheme);
    userFileSpec = SaveConfig(std::string(1, drive), path, name);
    WaitTicks(30);
    DrawBackdrop();
    return SetupOutcome::Saved;
  }
}

}  // namespace vx
