// From the program's start to the main menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/program_state.h"
#include "ui/colour_scheme.h"

namespace vx {

// Splits a command tail into at most `limit` words at blanks and tabs.
// words[0] is unused; words[1..count] are the words found. Several
// separators count as one; separators at the ends make no empty words;
// text from the word after the limit on is ignored.
struct CommandWords {
  int count = 0;
  std::vector<std::string> words;  // limit + 1 entries, missing words empty
};
CommandWords SplitCommandLine(std::string_view tail, int limit);

// Whether an adapter code counts as colour: 3, 5, 6, 7, 8, 9 and 11.
bool IsColourAdapter(int monitorCode);

// The box and list attributes for a monitor code and colour mode.
ColourScheme MakeColourScheme(int monitorCode, bool colourMode);

// Start-up in its fixed order: adapter, colour mode and scheme from the
// adapter and the tail ("/B" anywhere, either case, forces monochrome; a
// second word OFF silences the tune), the hot keys, the title, the
// configuration check. Leaves the program ready for the main loop.
void StartUp(ProgramState& program, std::string_view commandTail);

// The configuration check: loads the configuration when there is one,
// otherwise runs the first-run setup (and ends the program through
// Farewell when the operator quits it).
void CheckConfiguration(ProgramState& program);

// Start-up, then the main loop, on a program state of its own; ends only
// by throwing ProgramEnd. An allocation that fails on the way ends the
// program with "Out of memory" (FileErrorStop).
[[noreturn]] void RunProgram(std::string_view commandTail);

}  // namespace vx
