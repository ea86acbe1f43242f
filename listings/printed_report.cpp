#include "listings/printed_report.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listings/output_options.h"
#include "listings/report_writer.h"
#include "listings/user_ordering.h"
#include "listings/users_in_order.h"
#include "platform/file_services.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/printer_port.h"
#include "ui/program_exits.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "ui/warning.h"
#include "userfile/user_file_location.h"
#include "userfile/user_file_reader.h"

namespace vx {

const std::string PrinterNotReadyText =
    std::string("The printer is NOT ready!  Correct the problem then  ") + std::string(6, '\xff') +
    "Press Any key" + std::string(6, '\xff') + "  (ESC to Cancel and Return)";

namespace {

constexpr int kNotReadyWidth = 26;
constexpr int kFailureWidth = 20;

// One report job on the printer: begun before the first byte, ended after
// the last, and given up if the report stops on the way (a printer
// failure, or the program ending while it runs). A record that cannot be
// read ends the job before the program stops, with the lines before it.
class ReportJob {
 public:
  ReportJob() = default;
  ~ReportJob() { Abort(); }
  ReportJob(const ReportJob&) = delete;
  ReportJob& operator=(const ReportJob&) = delete;

  // The job is named after the user file it lists.
  bool Begin(const std::string& userFileSpec) {
    open_ = PrinterBeginReport(userFileSpec);
    return open_;
  }
  bool End() {
    if (!open_) return false;
    open_ = false;
    return PrinterEndReport();
  }
  void Abort() {
    if (open_) PrinterAbortReport();
    open_ = false;
  }

 private:
  bool open_ = false;
};

// The user file named in VX.CFG, read again for the report.
std::string ConfiguredSpec(const ColourScheme& scheme) {
  std::string spec;
  if (!ReadConfigSpec(spec)) FileErrorStop(scheme);
  return spec;
}

// The printer failed while the report was starting, printing or ending:
// the warning with the printer's error text, one key, and back to the
// caller, which returns to the menu. The program goes on.
void ReportPrinterFailure(const ColourScheme& scheme) {
  const int error = PrinterErrorNumber();
  FileErrorNumber = error;
  SetCursor(10, 10);
  WarnUntilKey(ErrorText(error), kFailureWidth, scheme);
  SetCursor(1, 1);
}

}  // namespace

void PrintAllUsers(const std::string& userFileSpec, OutputOptions& options, UserRecord& record,
                   const ColourScheme& scheme) {
  bool boxUp = false;
  while (!PrinterReady(1)) {
    if (!boxUp) {
      SetCursor(10, 10);
      ShowWarningBox(PrinterNotReadyText, kNotReadyWidth, scheme);
      boxUp = true;
    }
    SoundWarning();
    if (WaitKey() == CharKey(kEsc)) {
      ClearScreen();
      DrawBackdrop();
      return;
    }
  }
  if (boxUp) CloseMessageBox(scheme);
  PrintUserList(kConfigFileName, userFileSpec, options, record, scheme);
  // A report turned down at the confirmation leaves the destination the
  // ready test holds; a report that ran has let go of it already.
  PrinterReleaseDestination();
}

void PrintUserList(const std::string& configName, const std::string& userFileSpec,
                   OutputOptions& options, UserRecord& record, const ColourScheme& scheme) {
  NormaliseOptions(options);
  if (options.SortOption == "ON") {
    PrintSortedUserList(configName, userFileSpec, options, scheme);
    return;
  }
  std::string result;
  ConfirmOutput(options, userFileSpec, result, "", scheme);
  if (result == "YES") return;

  // VX.CFG is the program's only configuration file, and ReadConfigSpec
  // reads it.
  const std::string spec = ConfiguredSpec(scheme);
  const int handle = OpenUserFile(spec, scheme);
  const std::int64_t count = UserFileRecordCount(handle, scheme);

  ReportJob job;
  ReportWriter report(ReportOrder::Natural, PrinterWriteLines);
  const bool begun = job.Begin(spec);
  if (begun) {
    report.Heading();
    for (std::int64_t r = 1; r <= count && !report.Failed(); ++r) {
      StepBoundary();
      if (!FetchUserRecord(handle, r, record)) {
        // The lines before the record stay printed, as the export keeps its
        // lines: they go to the printer, as if they had been sent one by
        // one, and the report ends there (a file takes its name with them,
        // a print job prints them). The program then stops on the file
        // error, whatever the printer made of the end.
        const int error = FileErrorNumber;
        report.Flush();
        if (report.Failed()) {
          job.Abort();
        } else {
          job.End();
        }
        FileErrorNumber = error;
        FileErrorStop(scheme);
      }
      // NameOrderOption is read for every record: F3 pressed meanwhile
      // applies from the next record on.
      ApplyNameOrder(record, options);
      if (IsListable(record)) report.UserLine(record);
      report.PageStep(r == count);
    }
    report.Flush();
  }
  FileClose(handle);
  if (!begun || report.Failed() || !job.End()) {
    job.Abort();
    ReportPrinterFailure(scheme);
  }
}

void PrintSortedUserList(const std::string&, const std::string& userFileSpec,
                         OutputOptions& options, const ColourScheme& scheme) {
  std::string result;
  ConfirmOutput(options, userFileSpec, result, "", scheme);
  if (result == "YES") {
    SwitchOptionKeys(true);
    return;
  }
  SetCursor(1, 1);

  const std::string spec = ConfiguredSpec(scheme);
  const int handle = OpenUserFile(spec, scheme);
  const std::int64_t count = UserFileRecordCount(handle, scheme);
  const SortedUsers sorted = LoadSortedUsers(handle, count, options, scheme);
  StatusLine(spec, options, scheme);

  ReportJob job;
  ReportWriter report(ReportOrder::Sorted, PrinterWriteLines);
  const bool begun = job.Begin(spec);
  if (begun) {
    report.Heading();
    ShownRecord shown;
    // A record that cannot be read again keeps the lines before it, as in
    // natural order: they are sent and the report ends there.
    const auto endHere = [&] {
      report.Flush();
      if (report.Failed())
        job.Abort();
      else
        job.End();
    };
    ForEachUserInOrder(sorted, ReadSortedUsersAgain(handle, count, scheme, endHere),
                       [&](const ListedUser& user, bool last) {
                         if (report.Failed()) return false;
                         StepBoundary();
                         if (user.shown) report.UserLine(shown.Of(user));
                         report.PageStep(last);
                         return true;
                       });
    report.Flush();
  }
  FileClose(handle);
  SetCursor(1, 1);
  SwitchOptionKeys(true);
  if (!begun || report.Failed() || !job.End()) {
    job.Abort();
    ReportPrinterFailure(scheme);
  }
}

}  // namespace vx
