// The start-up state that lives for the whole run: created once, read by
// every tool and by the hot-key handlers.
#pragma once

#include <cstdint>
#include <string>

#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

struct ProgramState {
  std::int16_t MonitorCode = 7;
  bool ColourMode = true;
  ColourScheme Scheme;
  bool TuneOff = false;
  // Drive, colon, directory and file name of the user file; empty until
  // the configuration is loaded or set up.
  std::string UserFileSpec;
  // The one record buffer the tools read the user file into, lent to each.
  UserRecord RecordBuffer;
};

ProgramState& Program();
// Back to the start values; for a fresh start.
void ResetProgramState();

}  // namespace vx
