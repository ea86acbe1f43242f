// The printed report's page layout, without a screen or a printer: a
// heading on every page, one 72-character line per user, a footer with the
// page number and a form-feed line, every line ended by CR LF, handed line
// by line to a byte sink. The program's report sends the lines to the
// printer; the command-line companion writes them to a file or a pipe, so
// both give the same bytes.
#pragma once

#include <functional>
#include <string_view>

#include "userfile/user_record.h"

namespace vx {

// The walk a report follows: a full page ends with two empty lines before
// its footer in natural order, with one in name order.
enum class ReportOrder { Natural, Sorted };

// Takes one line of the report, CR LF included; false when it could not
// be sent, after which nothing more is offered.
using ReportSink = std::function<bool(std::string_view bytes)>;

// The report's lines and the line counter that pages them. Call Heading
// once, then for every record or position of the walk UserLine when it is
// shown and PageStep after it, whether shown or not, with `last` true for
// the walk's last one.
class ReportWriter {
 public:
  ReportWriter(ReportOrder order, ReportSink sink);

  // True once the sink refused a line; nothing more is sent then.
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

 private:
  void Footer();
  void Line(std::string_view text);

  int emptyLines_;
  ReportSink sink_;
  int counter_ = 1;
  int page_ = 1;
  bool failed_ = false;
};

}  // namespace vx
