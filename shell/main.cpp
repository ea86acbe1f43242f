// vx: the program's entry. Chooses the real adapters, runs the program,
// and gives the terminal back however the program ends.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "platform/drive_table.h"
#include "platform/ncurses_terminal.h"
#include "platform/platform.h"
#include "platform/printer_adapters.h"
#include "platform/program_end.h"
#include "platform/sound_backends.h"
#include "platform/tick_clock.h"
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

bool NoColourWanted() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

}  // namespace

int main(int argc, char** argv) {
  const vx::DriveSetup drives = vx::ConfigureDrivesFromEnvironment();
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
    vx::PresentScreen();  // the last screen is what the operator is left with
  } catch (const std::exception& e) {
    failure = e.what();
    code = 70;
  }
  speaker.reset();
  vx::InstallPlatform({});
  terminal->Shutdown();
  if (!failure.empty()) std::fprintf(stderr, "vx: %s\n", failure.c_str());
  // Said after the screen is given back, where the operator can read it.
  for (const std::string& entry : drives.ignoredEntries)
    std::fprintf(stderr, "vx: VX_DRIVES: ignored \"%s\"\n", entry.c_str());
  if (!vx::PrinterSettingUsable(std::getenv("VX_PRINTER")))
    std::fprintf(stderr,
                 "vx: VX_PRINTER \"%s\" names no printer (cups, cups:QUEUE, /dev/..., file:PATH)\n",
                 std::getenv("VX_PRINTER"));
  if (drives.usedDefault)
    std::fprintf(stderr, "vx: VX_DRIVES names no usable drive; C=/ was used\n");
  return code;
}
