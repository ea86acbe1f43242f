// The printed report's page layout, without a screen or a printer: a
// heading on every page, one 72-character line per user, a footer with the
// page number and a form-feed line, every line ended by CR LF. The lines
// are formatted straight into one buffer and handed to a sink in whole
// pages, many at a time, with where each line ends. The program's report
// sends them to the printer; the command-line companion writes them to a
// file or a pipe, so both give the same bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "userfile/output_buffer.h"
#include "userfile/user_record.h"

namespace vx {

// The walk a report follows: a full page ends with two empty lines before
// its footer in natural order, with one in name order.
enum class ReportOrder { Natural, Sorted };

// The pages gathered go to the sink once they hold this much (about 60
// pages): a few system calls per page at most, and a report to a file
// written in pieces large enough to go at the file system's full speed,
// while a slow printer still takes one piece in a few seconds.
inline constexpr std::size_t kReportSendAtLeast = 256 * 1024;

// Takes whole lines of the report, CR LF included; false when they could
// not be sent, after which nothing more is offered.
using ReportSink = std::function<bool(const ReportLines& lines)>;

// The report's lines and the line counter that pages them. Call Heading
// once, then for every record or position of the walk UserLine when it is
// shown and PageStep after it, whether shown or not, with `last` true for
// the walk's last one; then Flush. Pages go to the sink as they end, once
// they make kReportSendAtLeast; Flush sends what is gathered (the last pages, the
// heading of a report without records, or the lines before a record that
// cannot be read).
class ReportWriter {
 public:
  ReportWriter(ReportOrder order, ReportSink sink);

  // True once the sink refused lines; nothing more is sent then.
  bool Failed() const { return failed_; }

  // The two heading lines; the counter is then 3.
  void Heading();
  // The user's line: name, city/state, level in 5 columns, four blanks and
  // the first 8 characters of the last call.
  void UserLine(const UserRecord& record);
  // A full page (counter 60) gets its empty lines, footer and form feed,
  // and the next page its heading unless this was the last; the last
  // record of a page that is not full fills the page with lines of 80
  // blanks so that its footer falls on line 60.
  void PageStep(bool last);
  // Sends the lines gathered and not yet sent.
  void Flush();

 private:
  void Footer();
  void Line(std::string_view text);
  void EndLine(char* end);

  int emptyLines_;
  ReportSink sink_;
  int counter_ = 1;
  int page_ = 1;
  bool failed_ = false;
  OutputBuffer lines_;             // the lines not yet sent
  std::vector<std::size_t> ends_;  // where each of them ends in lines_
};

}  // namespace vx
