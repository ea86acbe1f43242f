#include "listings/report_writer.h"

#include <cstddef>
#include <string>
#include <utility>

namespace vx {

namespace {

constexpr char kHeading[] =
    "  User Name                    City/State               Level   Last Call";
constexpr int kFullPage = 60;        // the line counter of a full page
constexpr int kAfterHeading = 3;     // the counter once the heading is out
constexpr int kBlankLineWidth = 80;  // the lines that fill the last page
constexpr std::size_t kLevelWidth = 5;
constexpr std::size_t kLastCallShown = 8;
constexpr int kFooterIndent = 34;
// A full page ends with this many empty lines before its footer.
constexpr int kNaturalEmptyLines = 2;
constexpr int kSortedEmptyLines = 1;

}  // namespace

ReportWriter::ReportWriter(ReportOrder order, ReportSink sink)
    : emptyLines_(order == ReportOrder::Natural ? kNaturalEmptyLines : kSortedEmptyLines),
      sink_(std::move(sink)) {}

void ReportWriter::Heading() {
  Line(kHeading);
  Line("");
  counter_ = kAfterHeading;
}

void ReportWriter::UserLine(const UserRecord& record) {
  std::string level = std::to_string(SecurityLevel(record));
  if (level.size() < kLevelWidth) level.insert(0, kLevelWidth - level.size(), ' ');
  Line(UserName(record) + CityState(record) + level + "    " +
       LastCall(record).substr(0, kLastCallShown));
  ++counter_;
}

void ReportWriter::PageStep(bool last) {
  if (counter_ == kFullPage) {
    for (int i = 0; i < emptyLines_; ++i) Line("");
    Footer();
    counter_ = 1;
    ++page_;
    if (!last) Heading();
  } else if (last) {
    for (; counter_ < kFullPage; ++counter_) Line(std::string(kBlankLineWidth, ' '));
    Footer();
  }
}

// "Page" in column 35, then a blank, the number between blanks; then the
// line that holds only the form feed.
void ReportWriter::Footer() {
  Line(std::string(kFooterIndent, ' ') + "Page " + " " + std::to_string(page_) + " ");
  Line("\f");
}

void ReportWriter::Line(std::string_view text) {
  if (failed_) return;
  std::string out(text);
  out += "\r\n";
  if (!sink_(out)) failed_ = true;
}

}  // namespace vx
