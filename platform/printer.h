// The printer seam: where the printed report goes and whether it could go
// there now. A report is one unit of output (one print job, one opening of
// a device or file): BeginReport before its first byte, EndReport after its
// last, AbortReport instead of EndReport when it is given up. The report
// hands over whole pages, many at a time, with WriteLines, which tells
// where each of its lines ends, so that a printer that lays the text out
// itself can tell the report's own line and page ends from bytes of data
// (a CR LF inside a name is data).
//
// Failures are the program's file error numbers: 27 out of paper, 25
// device fault, 68 device unavailable, 71 not ready, 57 device I/O error,
// or a disk error of the file it writes to; ErrorNumber gives the number of
// the last failure and never 0 after one.
//
// A printer never blocks for long: while its destination takes no bytes or
// has not answered yet, it pauses (see SetPause) and tries again, and it
// gives up after a limit of its own.
#pragma once

#include <time.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"

namespace vx {

// Whole lines of a report, one after the other, each with its CR LF, and
// the offset just past each line's end: line k is the bytes from ends[k-1]
// (0 for the first) to ends[k].
struct ReportLines {
  std::string_view bytes;
  std::span<const std::size_t> ends;
};

class Printer {
 public:
  virtual ~Printer() = default;

  // Asks the printer whether it could take a report now. Never blocks for
  // long: an absent server or device answers not ready. A printer that
  // writes to a stream (a device, a FIFO) keeps it open from a ready test
  // that answers true to the end of the report that follows, so that the
  // destination sees one opening per report.
  virtual bool Ready() = 0;
  // Lets go of what a ready test holds for a report that did not begin
  // (the operator turned it down); nothing during a report.
  virtual void ReleaseDestination() {}

  // Names the reports begun after it (a print job's title), in code page
  // 437 like every text of the program; a printer without names ignores it.
  virtual void SetReportTitle(std::string_view title) { (void)title; }
  // Starts a report; false (ErrorNumber set) when it cannot be started.
  virtual bool BeginReport() = 0;
  // Sends bytes of the report unchanged; false when they could not all be
  // sent. After a failure the report is over: only AbortReport is left.
  virtual bool WriteBytes(std::string_view bytes) = 0;
  // Sends whole lines of the report; a printer that sends bytes as they
  // are needs no more than WriteBytes, one that lays text out reads the
  // line ends. Failures as for WriteBytes.
  virtual bool WriteLines(const ReportLines& lines) { return WriteBytes(lines.bytes); }
  // Ends the report so that it prints; false when that failed.
  virtual bool EndReport() = 0;
  // Gives up a report that was begun, and lets go of what a ready test
  // holds; nothing if there is neither.
  virtual void AbortReport() = 0;

  // The error number of the last failure; 0 before any.
  virtual int ErrorNumber() const = 0;
  // The last failure in words, where the printer can say more than its
  // error number's text ("there is no such queue"); empty where it cannot.
  virtual std::string FailureReason() const { return {}; }
  // The job of the last report that ended, where the printer keeps jobs
  // (a CUPS job, "QUEUE-42"); empty for the others.
  virtual std::string FinishedJob() const { return {}; }

  // The wait of one pause, about one timer tick. The program lends its own
  // tick wait, in which the screen is shown and hot keys are served, so
  // that a slow printer never freezes it; without one the printer sleeps a
  // tick. Limits are counted in pauses, each taken as one tick.
  void SetPause(std::function<void()> pause) { pause_ = std::move(pause); }

 protected:
  void Pause() const {
    if (pause_) {
      pause_();
      return;
    }
    const timespec tick{0, kTickNumerator * 1000000000 / kTickDenominator};  // rounded down
    nanosleep(&tick, nullptr);
  }

 private:
  std::function<void()> pause_;
};

}  // namespace vx
