// A printer device or a FIFO, written with raw bytes (VX_PRINTER=/dev/...).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace vx {

// A printer device written with raw bytes, without blocking. Ready when it
// opens for writing without blocking, is a character device (not a
// terminal) or a FIFO and, where it answers LPGETSTATUS, shows selected, no
// error and paper present; anything else is unavailable (68). A device
// that takes no byte for a minute fails the report (25, device fault).
std::unique_ptr<Printer> MakeDevicePrinter(const std::string& path);

}  // namespace vx
