#include "shell/start_up.h"

#include <new>

#include "config/config_file.h"
#include "config/setup_dialog.h"
#include "platform/ascii.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "shell/hot_keys.h"
#include "shell/main_loop.h"
#include "shell/title.h"
#include "ui/attributes.h"
#include "ui/display_adapter.h"
#include "ui/hot_key_trap.h"
#include "ui/screen.h"
#include "userfile/user_file_location.h"
#include "userfile/user_file_reader.h"

namespace vx {

CommandWords SplitCommandLine(std::string_view tail, int limit) {
  CommandWords out;
  out.words.assign(static_cast<std::size_t>(std::max(limit, 0) + 1), std::string());
  bool inWord = false;
  for (char ch : tail) {
    if (ch == ' ' || ch == '\t') {
      inWord = false;
      continue;
    }
    if (!inWord) {
      if (out.count == limit) break;
      ++out.count;
      inWord = true;
    }
    out.words[static_cast<std::size_t>(out.count)].push_back(ch);
  }
  return out;
}

bool IsColourAdapter(int monitorCode) {
  switch (monitorCode) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
      return true;
    default:
      return false;
  }
}

ColourScheme MakeColourScheme(int monitorCode, bool colourMode) {
  ColourScheme scheme;  // as it stands, the colour adapter's
  scheme.MonitorCode = static_cast<std::int16_t>(monitorCode);
  if (!colourMode) {
    scheme.FrameColour = kBlackOnLightGrey;
    scheme.TextColour = kBlackOnLightGrey;
    scheme.HighlightColour = kBrightWhiteOnBlack;
  }
  scheme.ColourMode = colourMode;
  return scheme;
}

namespace {

// The tail with leading blanks removed and a-z turned to A-Z.
std::string NormaliseTail(std::string_view tail) {
  std::size_t start = 0;
  while (start < tail.size() && tail[start] == ' ') ++start;
  return AsciiUpper(tail.substr(start));
}

}  // namespace

void StartUp(ProgramState& program, std::string_view commandTail) {
  MouseReset();
  const int monitorCode = AdapterCode();
  bool colourMode = IsColourAdapter(monitorCode);

  const std::string tail = NormaliseTail(commandTail);
  if (tail.find("/B") != std::string::npos) colourMode = false;
  program.Scheme = MakeColourScheme(monitorCode, colourMode);

  SetColours(colour::LightGrey, colour::Black);
  ClearScreen();

  const CommandWords words = SplitCommandLine(tail, 5);
  program.TuneOff = words.words[2] == "OFF";  // already upper case

  ArmHotKeys(program);
  TitleSequence(program.Scheme, program.TuneOff);
  CheckConfiguration(program);
}

void CheckConfiguration(ProgramState& program) {
  if (FileExists(StartFile{kConfigFileName})) {
    program.UserFileSpec = LoadConfig(program.Scheme);
    return;
  }
  if (FirstRunSetup(program.Scheme, program.UserFileSpec) == SetupOutcome::Quit)
    Farewell(program.Scheme, program.TuneOff);
}

namespace {

// The hot-key handlers work on the program state of one run; they go with it.
struct HotKeysOfRun {
  ~HotKeysOfRun() { ResetHotKeys(); }
};

}  // namespace

void RunProgram(std::string_view commandTail) {
  ProgramState program;
  HotKeysOfRun disarm;
  try {
    StartUp(program, commandTail);
    MainLoop(program);
  } catch (const std::bad_alloc&) {
    // An allocation that failed anywhere (a tool, a loader, a hot key's
    // handler) ends the program as every failure does: signal, "Out of
    // memory" in the box, FatalExit. What the failed work held is given
    // back by now, so the box itself finds room. The box goes at the top:
    // the interrupted work may have left the cursor on the menu row.
    FileErrorNumber = kOutOfMemory;
    SetCursor(1, 1);
    FileErrorStop(program.Scheme);
  }
}

}  // namespace vx
