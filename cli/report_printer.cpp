#include "cli/report_printer.h"

#include <cstdlib>

#include "cli/commands.h"
#include "platform/cp437.h"
#include "platform/error_numbers.h"
#include "platform/printer_setting.h"

namespace vx::cli {

namespace {

constexpr std::string_view kSettingName = "VX_PRINTER";

std::string ShownDestination(const std::string& setting) {
  const std::string_view text = setting;
  if (text.empty() || text == "cups") return "the default CUPS destination";
  if (text.starts_with("cups:")) return EscapedForTerminal(setting.substr(5));
  if (text.starts_with("file:")) return EscapedForTerminal(setting.substr(5));
  return EscapedForTerminal(setting);
}

}  // namespace

ReportPrinter::ReportPrinter(const std::optional<std::string>& option, FileIdentity users) {
  const char* environment = std::getenv(std::string(kSettingName).c_str());
  setting_ = option ? *option : environment ? environment : "";
  name_ = ShownDestination(setting_);
  problem_ = PrinterSettingProblem(setting_.c_str());
  // The problem names the setting; from the command line it is the option.
  if (option && problem_.starts_with(kSettingName))
    problem_.replace(0, kSettingName.size(), "--printer");
  // The file printer guards the files the program opens through its file
  // services; vxutil reads a user file named on its command line itself.
  // A file: report is refused where --output would be.
  if (problem_.empty() && setting_.starts_with("file:"))
    if (const Failure failure = RefusedAsOutput(setting_.substr(5), users))
      problem_ = name_ + ": " + failure.Reason();
  printer_ = ChoosePrinter(setting_.c_str());
}

ReportPrinter::~ReportPrinter() {
  Abort();
  // A device or FIFO that a ready test opened for a report that never
  // began (the user file failed first) is let go.
  printer_->ReleaseDestination();
}

bool ReportPrinter::Ready() { return problem_.empty() && printer_->Ready(); }

bool ReportPrinter::Begin(std::string_view title) {
  printer_->SetReportTitle(title);
  begun_ = printer_->BeginReport();
  return begun_;
}

bool ReportPrinter::Send(const ReportLines& lines) {
  if (!begun_) return false;
  if (printer_->WriteLines(lines)) return true;
  begun_ = false;  // the report is over: the printer gave it up
  return false;
}

bool ReportPrinter::End() {
  if (!begun_) return false;
  begun_ = false;
  return printer_->EndReport();
}

void ReportPrinter::Abort() {
  if (begun_) printer_->AbortReport();
  begun_ = false;
}

std::string ReportPrinter::FailureMessage() const {
  if (!problem_.empty()) return problem_;
  const std::string reason = printer_->FailureReason();
  return name_ + ": " +
         (reason.empty() ? ErrorText(printer_->ErrorNumber()) : EscapedForTerminal(reason));
}

std::string ReportPrinter::Accepted() const {
  const std::string job = printer_->FinishedJob();
  return job.empty() ? name_ : EscapedForTerminal(job);
}

}  // namespace vx::cli
