// Where the report goes: the setting VX_PRINTER names the printer
// (cups_printer.h, device_printer.h, file_printer.h):
//   cups          a print job on the CUPS system's default destination;
//   cups:QUEUE    a print job on the CUPS destination QUEUE;
//   /dev/...      raw bytes to a printer device such as /dev/lp0 or
//                 /dev/usb/lp0: an absolute path naming a character
//                 device that is not a terminal, or a FIFO;
//   file:PATH     raw bytes to PATH, replaced whole for each report (a
//                 regular file only: never written through a link).
// Unset or empty means "cups". Nothing else is ever run to print. No
// printer blocks for long: a device or FIFO that takes no byte for a
// minute of pauses fails the report, and so does a CUPS server that does
// not answer a call within a few seconds; the printer pauses meanwhile
// (Printer::SetPause).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace vx {

// The printer a setting names (nullptr: unset). A setting of none of the
// forms above gives a printer that is never ready (68, device unavailable).
std::unique_ptr<Printer> ChoosePrinter(const char* setting);

// What is wrong with a setting, as a line to show the operator before the
// screen opens ("VX_PRINTER \"...\" is a regular file, not a printer
// device or FIFO"); empty when there is nothing wrong. Wrong are a
// setting of none of the forms above, a device path naming an existing
// file that is not a character device or a FIFO, and a device or file:
// path naming a terminal. A path that does not exist yet is taken (a
// printer plugged in later); every printer checks again when it opens.
std::string PrinterSettingProblem(const char* setting);
// True when PrinterSettingProblem finds nothing wrong.
bool PrinterSettingUsable(const char* setting);

}  // namespace vx
