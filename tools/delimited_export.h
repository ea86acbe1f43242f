// Main-menu tool 5: every listable user of the user file, in record order,
// as one line of 24 double-quoted, comma-separated items in VX_DEL.TXT in
// the current directory, for other programs to import.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// Sets the three output options "OFF", confirms, then replaces VX_DEL.TXT
// with the lines of every listable record, a box up while it writes. Esc at
// the confirmation leaves everything as it was. A failure to open or read
// the user file, or to create or write VX_DEL.TXT, ends the program
// through FileErrorStop with the error text; the lines before the failure
// stay in the file.
void ExportDelimited(const std::string& userFileSpec, OutputOptions& options, UserRecord& record,
                     const ColourScheme& scheme);

}  // namespace vx
