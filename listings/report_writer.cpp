#include "listings/report_writer.h"

#include <cstring>
#include <string>
#include <utility>

namespace vx {

namespace {

constexpr std::string_view kHeading =
    "  User Name                    City/State               Level   Last Call";
constexpr int kFullPage = 60;        // the line counter of a full page
constexpr int kAfterHeading = 3;     // the counter once the heading is out
constexpr int kBlankLineWidth = 80;  // the lines that fill the last page
constexpr int kLevelWidth = 5;
constexpr std::size_t kLastCallShown = 8;
constexpr std::string_view kGap = "    ";
constexpr int kFooterIndent = 34;
// A full page ends with this many empty lines before its footer.
constexpr int kNaturalEmptyLines = 2;
constexpr int kSortedEmptyLines = 1;
// A user line: the name, the city/state, a level of at most 6 characters,
// the gap and the date, then CR LF.
constexpr std::size_t kLongestUserLine = UserNameWidth + CityStateWidth + 6 + 4 + 8 + 2;

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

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
  char* out = lines_.Reserve(kLongestUserLine);
  out = Put(out, UserName(record));
  out = Put(out, CityState(record));
  out = PutRightAligned(out, SecurityLevel(record), kLevelWidth);
  out = Put(out, kGap);
  EndLine(Put(out, LastCall(record).substr(0, kLastCallShown)));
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
    for (; counter_ < kFullPage; ++counter_) {
      char* out = lines_.Reserve(kBlankLineWidth + 2);
      std::memset(out, ' ', kBlankLineWidth);
      EndLine(out + kBlankLineWidth);
    }
    Footer();
  }
}

// "Page" in column 35, then a blank, the number between blanks; then the
// line that holds only the form feed, which ends the page.
void ReportWriter::Footer() {
  Line(std::string(kFooterIndent, ' ') + "Page " + " " + std::to_string(page_) + " ");
  Line("\f");
  if (lines_.Size() >= kReportSendAtLeast) Flush();
}

void ReportWriter::Flush() {
  if (lines_.Empty()) return;
  if (!failed_ && !sink_(ReportLines{lines_.View(), ends_})) failed_ = true;
  lines_.Clear();
  ends_.clear();
}

void ReportWriter::Line(std::string_view text) {
  char* out = lines_.Reserve(text.size() + 2);
  EndLine(Put(out, text));
}

// The line written up to `end` gets its CR LF and is held.
void ReportWriter::EndLine(char* end) {
  *end++ = '\r';
  *end++ = '\n';
  lines_.Commit(end);
  ends_.push_back(lines_.Size());
}

}  // namespace vx
