// A file written with raw bytes, replaced whole for each report
// (VX_PRINTER=file:PATH).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace vx {

// A file written with raw bytes, replaced for each report by a new file
// that takes the name when the report ends (platform/replaced_file.h): a
// link, a FIFO, a device or a directory at PATH is refused (75), and so is
// a file the program holds open through the file services, the user file
// among them (86). Ready when a report could begin there.
std::unique_ptr<Printer> MakeFilePrinter(const std::string& path);

}  // namespace vx
