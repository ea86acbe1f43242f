// The real printers. The setting VX_PRINTER names where the report goes:
//   cups          a print job on the CUPS system's default destination;
//   cups:QUEUE    a print job on the CUPS destination QUEUE;
//   /dev/...      raw bytes to a printer device such as /dev/lp0 or
//                 /dev/usb/lp0 (any absolute path is taken as a device);
//   file:PATH     raw bytes to PATH, created or replaced for each report.
// Unset or empty means "cups". Nothing else is ever run to print.
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace vx {

// The printer a setting names (nullptr: unset). A setting of none of the
// forms above gives a printer that is never ready (68, device unavailable).
std::unique_ptr<Printer> ChoosePrinter(const char* setting);
// False for a setting of none of the forms above.
bool PrinterSettingUsable(const char* setting);

// A CUPS destination; an empty queue is the default destination. Ready
// when the server answers, the destination exists, its printer-state is
// not 5 (stopped) and it accepts jobs. Each report is one job whose one
// document has the format text/plain, so a queue with a driver formats
// the text and a raw queue passes the bytes on unchanged.
std::unique_ptr<Printer> MakeCupsPrinter(const std::string& queue);

// A printer device written with raw bytes. Ready when it opens for writing
// without blocking and, where it answers LPGETSTATUS, shows selected, no
// error and paper present. A device that takes no byte for a minute fails
// the report.
std::unique_ptr<Printer> MakeDevicePrinter(const std::string& path);

// A file written with raw bytes, created or replaced for each report.
// Ready when it can be opened for writing (or, when it does not exist yet,
// created in its directory).
std::unique_ptr<Printer> MakeFilePrinter(const std::string& path);

}  // namespace vx
