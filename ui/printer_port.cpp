#include "ui/printer_port.h"

#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace vx {

namespace {

Printer* Installed() { return CurrentPlatform().printer; }

}  // namespace

bool PrinterReady(int n) {
  Printer* printer = Installed();
  return n == 1 && printer && printer->Ready();
}

bool PrinterBeginReport(std::string_view title) {
  Printer* printer = Installed();
  if (!printer) return false;
  printer->SetReportTitle(title);
  return printer->BeginReport();
}

bool PrinterWrite(std::string_view bytes) {
  Printer* printer = Installed();
  return printer && printer->WriteBytes(bytes);
}

bool PrinterWriteLines(const ReportLines& lines) {
  Printer* printer = Installed();
  return printer && printer->WriteLines(lines);
}

bool PrinterEndReport() {
  Printer* printer = Installed();
  return printer && printer->EndReport();
}

void PrinterAbortReport() {
  if (Printer* printer = Installed()) printer->AbortReport();
}

int PrinterErrorNumber() {
  Printer* printer = Installed();
  if (!printer) return kDeviceUnavailable;
  const int number = printer->ErrorNumber();
  return number != 0 ? number : kDeviceIoError;
}

}  // namespace vx
