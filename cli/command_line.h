// The command line of vxutil: "vxutil COMMAND [OPTIONS]", parsed with
// getopt_long, and the help texts of the program and of each command.
#pragma once

#include <string>
#include <vector>

#include "cli/commands.h"

namespace vx::cli {

struct ParsedCommandLine {
  enum class Action { Run, Help, Usage };
  Action action = Action::Usage;
  CommandOptions options;  // Run: what to run
  std::string text;        // Help: the help text; Usage: the message (without "vxutil: ")
};

// Parses the words after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words);

// The program's help: the commands, the common options, the exit status.
std::string ProgramHelp();

}  // namespace vx::cli
