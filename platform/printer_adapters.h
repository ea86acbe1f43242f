// The real printers. The setting VX_PRINTER names where the report goes:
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
#include <string_view>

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

// A CUPS destination; an empty queue is the default destination. Ready
// when the server answers, the destination exists, its printer-state is
// not 5 (stopped) and it accepts jobs. Each report is one job, titled with
// the report's title, of one document:
//   - on a raw queue the report's bytes unchanged;
//   - on a driver queue text/plain in UTF-8 (DriverQueueText) with job
//     options that put each report page, 66 lines of 80 columns, on one
//     sheet of Letter or A4 (characters and lines per inch, margins);
//   - a driver queue that takes no text fails the report (25, device
//     fault) before a job is made.
std::unique_ptr<Printer> MakeCupsPrinter(const std::string& queue);

// What a CUPS queue makes of a document.
enum class CupsQueueKind {
  Raw,     // no driver: the bytes go to the printer as they are
  Text,    // a driver that lays out plain text on pages
  NoText,  // a driver that cannot take plain text
};

// The kind of a queue from what the server tells of it: its
// printer-make-and-model, whether it has a driver description (a PPD),
// and whether its document-format-supported holds text/plain. CUPS names
// every queue without a driver "Local Raw Printer".
CupsQueueKind KindOfCupsQueue(std::string_view makeAndModel, bool hasPpd, bool takesText);

// The text a driver queue gets for one line of the report (see Printer):
// UTF-8, each code page 437 byte as its glyph, NUL and the other control
// bytes as glyphs too. Only the report's own ends stay controls: the
// closing CR LF becomes a line feed, and the line that holds only a form
// feed becomes a form feed alone, the page end (so the next page starts on
// the first line of its sheet, and the last form feed ejects no empty
// sheet). Bytes without a closing CR LF are all glyphs.
std::string DriverQueueText(std::string_view line);
// The same for whole lines of the report, a page or more: each line as
// above, split where the report says its lines end, so that a CR LF inside
// a line stays data; bytes after the last end convert as one more line.
std::string DriverQueueText(const ReportLines& lines);

// A printer device written with raw bytes, without blocking. Ready when it
// opens for writing without blocking, is a character device (not a
// terminal) or a FIFO and, where it answers LPGETSTATUS, shows selected, no
// error and paper present; anything else is unavailable (68). A device
// that takes no byte for a minute fails the report (25, device fault).
std::unique_ptr<Printer> MakeDevicePrinter(const std::string& path);

// A file written with raw bytes, replaced for each report by a new file
// that takes the name when the report ends (platform/replaced_file.h): a
// link, a FIFO, a device or a directory at PATH is refused (75), and so is
// a file the program holds open through the file services, the user file
// among them (86). Ready when a report could begin there.
std::unique_ptr<Printer> MakeFilePrinter(const std::string& path);

}  // namespace vx
