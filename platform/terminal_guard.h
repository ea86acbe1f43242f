// Gives the terminal back on every way out: the normal exit, an uncaught
// exception (std::terminate) and the signals that end the program, so the
// shell prompt always comes back in its usual modes.
#pragma once

#include <termios.h>

#include <string>

namespace vx {

// Remembers the modes to put back and the bytes that reset the display,
// and installs handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
// SIGABRT, SIGBUS and std::terminate that restore before the program dies.
void InstallTerminalGuard(const struct termios& original, const std::string& restoreSequence);

// Replaces the bytes written on restore (the bottom row moves with a resize).
void SetTerminalRestoreSequence(const std::string& restoreSequence);

// Writes the restore bytes to stdout and puts the original modes back on
// stdin, once; later calls do nothing. Async-signal-safe.
void RestoreTerminalNow();

}  // namespace vx
