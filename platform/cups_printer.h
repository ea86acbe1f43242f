// A print job on a CUPS destination (VX_PRINTER=cups, cups:QUEUE), and what
// a driver queue is sent.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace vx {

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

}  // namespace vx
