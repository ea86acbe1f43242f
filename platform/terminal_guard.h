// Gives the terminal back on every way out: the normal exit, an uncaught
// exception (std::terminate) and every signal whose default action ends
// the program, so the shell prompt always comes back in its usual modes
// and no speaker tone is left sounding.
#pragma once

#include <termios.h>

#include <string>

#include "platform/fatal_signals.h"

namespace vx {

// Remembers the modes to put back and the bytes that reset the display,
// installs the handler of every terminating signal (platform/
// fatal_signals.h) with the restore as the program's last step, and
// restores on std::terminate. A signal that ends the program silences the
// speaker and restores, then ends it as it would have; a SIGXFSZ that the
// program's own write raised (a file past the size limit) is the
// exception: that write fails with EFBIG and the program goes on to
// report it.
void InstallTerminalGuard(const struct termios& original, const std::string& restoreSequence);

// Replaces the bytes written on restore (the bottom row moves with a resize).
void SetTerminalRestoreSequence(const std::string& restoreSequence);

// Writes the restore bytes to stdout and puts the original modes back on
// stdin, once; later calls do nothing. Async-signal-safe. Outside a
// handler, the terminating signals wait until the restore is complete.
void RestoreTerminalNow();

// The speaker a terminating signal silences before the terminal is given
// back: `silence(fd)` stops any tone and must be async-signal-safe (one
// write or ioctl). ClearSpeakerSilencer(fd) forgets it again when it is
// the one registered for `fd`; a speaker registers while it is open.
void SetSpeakerSilencer(void (*silence)(int fd), int fd);
void ClearSpeakerSilencer(int fd);

}  // namespace vx
