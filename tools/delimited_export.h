// Main-menu tool 5: every listable user of the user file, in record order,
// as one line of 24 double-quoted, comma-separated items in VX_DEL.TXT in
// the directory the program was started from, for other programs to
// import.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// Sets the three output options "OFF", confirms, then replaces VX_DEL.TXT
// with the lines of every listable record, a box up while it writes. Esc at
// the confirmation leaves everything as it was. The new file takes the name
// only when it is complete (platform/replaced_file.h): until then, and
// whenever the export does not get that far, the previous VX_DEL.TXT stays
// whole. A failure ends the program through FileErrorStop with the error
// text: one to open or read the user file (a record that cannot be read
// leaves VX_DEL.TXT with the lines before it, as the export's own
// outcome), or one to make or write VX_DEL.TXT (a link at the name, the
// user file under that name, a full disk: the previous file stays).
void ExportDelimited(const std::string& userFileSpec, OutputOptions& options, UserRecord& record,
                     const ColourScheme& scheme);

}  // namespace vx
