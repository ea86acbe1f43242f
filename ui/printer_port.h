// Printer services: the ready test of the first parallel printer and the
// output of a report to it, over the printer installed in the platform.
// With no printer installed, the printer is never ready. While the printer
// waits for its destination it pauses in the program's tick waits, so the
// screen stays served and hot keys run.
#pragma once

#include <string_view>

#include "platform/printer.h"

namespace vx {

// True when printer n is ready to print; there is only printer 1. A
// printer that answers true may hold its destination open for the report
// that follows (Printer::Ready).
bool PrinterReady(int n);
// Lets go of a destination held by a ready test when no report followed
// it; nothing after a report, which lets go of it itself.
void PrinterReleaseDestination();

// One report: begun before its first byte, ended after its last. Each
// returns false when the printer failed; PrinterErrorNumber tells why.
// The title names the report where the printer keeps names (a print job).
bool PrinterBeginReport(std::string_view title);
bool PrinterWrite(std::string_view bytes);
// Whole pages of the report, many at a time (Printer::WriteLines).
bool PrinterWriteLines(const ReportLines& lines);
bool PrinterEndReport();
// Gives up a begun report (nothing printed of it, where the printer can
// still take it back).
void PrinterAbortReport();
// The error number of the printer's last failure (68 with no printer).
int PrinterErrorNumber();

}  // namespace vx
