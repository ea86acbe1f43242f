// The program's own state for the whole run: filled at start-up, held by
// the main loop and lent to the hot-key handlers and to each tool through
// its arguments. Nothing below the shell reads it directly.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

struct ProgramState {
  // The adapter code, the colour mode and the box attributes.
  ColourScheme Scheme;
  bool TuneOff = false;
  // Drive, colon, directory and file name of the user file; empty until
  // the configuration is loaded or set up.
  std::string UserFileSpec;
  // The three output options, changed by F3, F4 and F5.
  OutputOptions Options;
  // The one record buffer the tools read the user file into, lent to each.
  UserRecord RecordBuffer;
};

}  // namespace vx
