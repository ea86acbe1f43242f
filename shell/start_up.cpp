#include "shell/start_up.h"

#include "config/config_file.h"
#include "config/setup_dialog.h"
#include "shell/hot_keys.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "shell/title.h"
#include "ui/adapter.h"
#include "ui/screen.h"
#include "userfile/file_services.h"
#include "userfile/user_file_location.h"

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
  ColourScheme scheme;
  scheme.MonitorCode = static_cast<std::int16_t>(monitorCode);
  scheme.FrameColour = colourMode ? 49 : 112;
  scheme.TextColour = colourMode ? 48 : 112;
  scheme.HighlightColour = colourMode ? 31 : 15;
  return scheme;
}

namespace {

// The tail with leading blanks removed and a-z turned to A-Z.
std::string NormaliseTail(std::string_view tail) {
  std::size_t start = 0;
  while (start < tail.size() && tail[start] == ' ') ++start;
  std::string out(tail.substr(start));
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return out;
}

}  // namespace

void StartUp(std::string_view commandTail) {
  ProgramState& program = Program();
  MouseReset();
  program.MonitorCode = static_cast<std::int16_t>(AdapterCode());
  program.ColourMode = IsColourAdapter(program.MonitorCode);

  const std::string tail = NormaliseTail(commandTail);
  if (tail.find("/B") != std::string::npos) program.ColourMode = false;
  program.Scheme = MakeColourScheme(program.MonitorCode, program.ColourMode);

  SetColours(7, 0);
  ClearScreen();

  const CommandWords words = SplitCommandLine(tail, 5);
  program.TuneOff = words.words[2] == "OFF";  // already upper case

  ArmHotKeys();
  TitleSequence(program.Scheme, program.ColourMode, program.TuneOff);
  CheckConfiguration();
}

void CheckConfiguration() {
  if (FileExists(kConfigFileName)) {
    LoadConfig();
    return;
  }
  FirstRunSetup();
}

void RunProgram(std::string_view commandTail) {
  StartUp(commandTail);
  MainLoop();
}

}  // namespace vx
