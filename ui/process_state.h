// The state that lives for the whole process rather than in the program's
// own state (shell/program_state.h): the adapters in force
// (platform/platform.h), the disk (drive map, open files and the file
// error number: platform/file_services.h), the screen and its teletype
// colours (ui/screen.h), the one message-box band (ui/message_box.h), the
// keyboard buffer (ui/keyboard.h), the hot-key table (ui/hot_key_trap.h)
// and the step boundary's last look at the clock (ui/timing.h). Each is
// kept in its own unit; this is the one way to put all of it back to the
// start, used by the unit tests, the benchmarks and the fuzz targets.
#pragma once

namespace vx {

// Every piece of process-wide state back to its start value: no adapter
// installed, open files closed, the file error number 0, every drive at
// its start directory (the drive map itself stays as configured; tests
// that need none call ForgetDrives), and the screen, box band, keys, hot
// keys and step boundary fresh.
void ResetProcessState();

}  // namespace vx
