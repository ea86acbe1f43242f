// vx: the program's entry. Chooses the real adapters, runs the program,
// and gives the terminal back however the program ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "platform/build_info.h"
#include "platform/cp437.h"
#include "platform/drive_table.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/ncurses_terminal.h"
#include "platform/platform.h"
#include "platform/printer_setting.h"
#include "platform/program_end.h"
#include "platform/sound_backends.h"
#include "platform/tick_clock.h"
#include "shell/help_aids.h"
#include "shell/start_up.h"
#include "ui/keyboard.h"

namespace {

// The command tail: the words after the program name, joined by blanks.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

// What "vx --help" prints.
void PrintHelp() {
  std::printf(
      "Usage: vx [/B] [WORD OFF]\n"
      "\n"
      "The full-screen utility for a bulletin-board system's user file: find one\n"
      "user, list all users, print the report, export VX_DEL.TXT. It needs a\n"
      "terminal of at least 80 columns and 25 rows.\n"
      "\n"
      "  /B          anywhere on the command line: the monochrome scheme\n"
      "  WORD OFF    a second word OFF: no start-up tune\n"
      "  --help      this help (as the only word)\n"
      "  --version   the version (as the only word)\n"
      "\n"
      "Settings from the environment: VX_DRIVES (drive letters, default C=/),\n"
      "VX_PRINTER (default cups), VX_SOUND (auto, bell, off), NO_COLOR, and\n"
      "VX_DATA_DIR (the folder of the installed help files). A malformed\n"
      "VX_DRIVES (a drive's directory missing included), VX_PRINTER or\n"
      "VX_SOUND ends vx at once with exit status 2.\n"
      "VX.CFG and VX_DEL.TXT are in the directory vx is started from; the help\n"
      "files VX_HELP.TXT (F10) and VX172B.001 (F1) are read from there, or else\n"
      "from %s.\n"
      "\n"
      "Exit status: 0 after QUIT, 2 after a file error or a malformed setting,\n"
      "1 when the terminal cannot be used; any but 0 with a line on standard\n"
      "error that says what failed. See vx(1) and vxutil(1).\n",
      vx::InstalledDataFolder().c_str());
}

// "vx --version" and "vx --help" are answered on standard output before the
// screen opens. Only a command line of exactly that one word is taken so;
// any other command tail is the program's, where no word but "/B" and a
// second word OFF has an effect.
bool AnsweredInformationRequest(int argc, char** argv) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0)
    std::printf("vx %s\n", vx::kVersion);
  else if (std::strcmp(argv[1], "--help") == 0)
    PrintHelp();
  else
    return false;
  return true;
}

// The exit status when a setting is malformed: the program did not run,
// as after a file error.
constexpr int kBadSettingExitCode = 2;

// What is wrong with the first setting that does not work as written,
// "NAME: reason"; empty when every one does. An unset or empty setting
// keeps its default and is never wrong.
std::string SettingFault(const vx::DriveSetup& drives) {
  if (!drives.fault.empty()) return "VX_DRIVES: " + drives.fault;
  if (std::string problem = vx::PrinterSettingProblem(std::getenv("VX_PRINTER")); !problem.empty())
    return problem;
  if (const char* sound = std::getenv("VX_SOUND"); !vx::SoundSettingUsable(sound))
    return "VX_SOUND: \"" + vx::EscapedForTerminal(sound) + "\" is none of auto, bell, off";
  return "";
}

bool NoColourWanted() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredInformationRequest(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  // The settings are checked before anything else, the terminal included:
  // one that does not work as written ends the program here, where its
  // message can be read, and not after a run that used something else.
  const vx::DriveSetup drives = vx::ConfigureDrivesFromEnvironment();
  if (const std::string fault = SettingFault(drives); !fault.empty()) {
    std::fprintf(stderr, "vx: %s\n", fault.c_str());
    return kBadSettingExitCode;
  }
  std::unique_ptr<vx::NcursesTerminal> terminal;
  try {
    // NO_COLOR: the monochrome scheme, drawn as a monochrome adapter.
    terminal = vx::NcursesTerminal::Open(NoColourWanted());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vx: %s\n", e.what());
    return 1;
  }
  vx::TickClock clock;
  std::unique_ptr<vx::Speaker> speaker = vx::ChooseSpeaker(std::getenv("VX_SOUND"), *terminal);
  std::unique_ptr<vx::Printer> printer = vx::ChoosePrinter(std::getenv("VX_PRINTER"));
  vx::InstallPlatform({terminal.get(), &clock, speaker.get(), printer.get()});

  int code = 0;
  std::string failure;
  try {
    vx::RunProgram(CommandTail(argc, argv));
  } catch (const vx::ProgramEnd& end) {
    code = end.exitCode;
    failure = end.failure;
    vx::PresentScreen();  // the last screen is what the operator is left with
  } catch (const std::bad_alloc&) {
    // Not even the program's own "Out of memory" stop could be shown.
    failure = vx::ErrorText(vx::kOutOfMemory);
    code = 70;
  } catch (const std::exception& e) {
    failure = e.what();
    code = 70;
  }
  // A file still being written when the program ended (an export that a
  // hot key's FatalExit cut short) is given up: its previous copy stays.
  vx::ResetFileServices();
  speaker.reset();
  vx::InstallPlatform({});
  // Whenever the program did not end well, one line says what failed. It
  // is said after the terminal is given back, on a line of its own under
  // the screen, which stays as the program left it.
  const bool tell = code != 0 && !failure.empty();
  terminal->Shutdown(tell);
  if (tell) std::fprintf(stderr, "vx: %s\n", failure.c_str());
  return code;
}
