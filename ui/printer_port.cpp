#include "ui/printer_port.h"

#include "platform/error_numbers.h"
#include "platform/platform.h"
#include "ui/timing.h"

namespace vx {

namespace {

Printer* Installed() { return CurrentPlatform().printer; }

// While the printer waits for its destination: one tick of the program's
// own waiting, so the screen is shown and hot keys run as in any wait.
void PauseOneTick() {
  if (CurrentPlatform().clock) WaitTicks(1);
}

}  // namespace

bool PrinterReady(int n) {
  Printer* printer = Installed();
  if (n != 1 || !printer) return false;
  printer->SetPause(PauseOneTick);
  return printer->Ready();
}

void PrinterReleaseDestination() {
  if (Printer* printer = Installed()) printer->ReleaseDestination();
}

bool PrinterBeginReport(std::string_view title) {
  Printer* printer = Installed();
  if (!printer) return false;
  printer->SetPause(PauseOneTick);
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
