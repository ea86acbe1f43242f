// The printer of vxutil print: the report goes through the same printers
// as vx's (platform/printer_setting.h), named by --printer in the forms of
// VX_PRINTER (cups, cups:QUEUE, a device or FIFO path, file:PATH), else by
// VX_PRINTER, else the CUPS default destination. vxutil runs from cron
// with nobody to answer: where vx asks the operator to make the printer
// ready and tries again, vxutil asks once and fails at once with the
// reason; the printers' own limits (a CUPS server gets a few seconds a
// call, a device a minute without taking a byte) still hold.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/output_file.h"
#include "platform/printer.h"

namespace vx::cli {

class ReportPrinter {
 public:
  // The printer `option` names (--printer), or without one VX_PRINTER's.
  // A file: destination is checked as --output is: never the user file
  // (`users`), never through a link.
  ReportPrinter(const std::optional<std::string>& option, FileIdentity users);
  ~ReportPrinter();
  ReportPrinter(const ReportPrinter&) = delete;
  ReportPrinter& operator=(const ReportPrinter&) = delete;

  // The destination as a message names it, safe on a terminal: the
  // queue, "the default CUPS destination", the device's or file's path.
  const std::string& Name() const { return name_; }

  // Whether a report could be printed now: the setting is of a usable
  // form and the printer is ready. Asked once, never waited for.
  bool Ready();
  // Starts the report's job, titled (code page 437); false on failure.
  bool Begin(std::string_view title);
  // Sends whole lines of the report; false on failure.
  bool Send(const ReportLines& lines);
  // Ends the job so that it prints; false on failure.
  bool End();
  // Gives up a begun job; nothing if none is.
  void Abort();

  // Why the last call failed, for "vxutil: " to lead: the destination's
  // name and the printer's own reason ("Q: there is no such queue", "Q:
  // the queue is stopped") or its error number's text; or the setting's
  // problem, which names the setting ("--printer: \"...\" is a
  // directory, not a printer device or FIFO").
  std::string FailureMessage() const;
  // What took the report, once End succeeded: the CUPS job ("QUEUE-42"),
  // else the destination as named (the device's or file's path).
  std::string Accepted() const;

 private:
  std::string setting_;  // in the forms of VX_PRINTER
  std::string name_;
  std::string problem_;  // what is wrong with the setting; empty: nothing
  std::unique_ptr<Printer> printer_;
  bool begun_ = false;
};

}  // namespace vx::cli
