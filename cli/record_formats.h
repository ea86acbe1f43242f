// The per-record texts of the command-line companion that vx has no
// screen form of: a CSV row, a JSON object, and the detail form's values
// as labelled lines. Every field, its name, label and texts, comes from
// the field table of userfile/user_fields.h.
#pragma once

#include <cstdint>
#include <string>

#include "cli/text_encoding.h"
#include "userfile/output_buffer.h"
#include "userfile/user_record.h"

namespace vx::cli {

// The CSV header row, CR LF included: RecordNumber, then the 24 items of
// the delimited export in their order (Password is always empty, as in
// the export), then LastCallText and SubscriptionDateText.
std::string CsvHeader();

// One CSV row, CR LF included: the record number, the export's 24 items
// and the two dates' texts as stored. Every text is without its trailing
// blanks (and in UTF-8 its trailing NULs), the numbers in plain decimal
// ("12", "-5") rather than the export's blank-led form, Margin as the
// export shows it (at most 72), the dates in ISO 8601 form (LastCall
// "1994-01-14" or with its time "1994-01-14 13:05", SubscriptionDate
// "1994-01-14"), empty where the record holds no real day; fields quoted
// by RFC 4180 where they need it. Text in the form asked for (UTF-8 as
// the screen shows it in the usual case). Formatted straight into `out`.
void AppendCsvRow(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record,
                  TextForm form);

// One JSON object on one line, "\n" included, UTF-8 as the screen shows
// it: the record number, whether it is listable, and every interpreted
// field under its name, decoded (texts trimmed as the CSV's, numbers as
// numbers, flags as true or false). The dates are as the CSV writes them,
// or null where the record holds no real day, each with its text as
// stored beside it (LastCallText, SubscriptionDateText); Margin is the
// CSV's too, with the value as stored beside it (MarginStored). The
// password is never written.
void AppendJsonLine(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record);

// The detail form's values as lines "Label        : value", "\n" ended,
// in the form's reading order; the password is shown as the form shows it
// (a mask, or nothing when there is none). Text in the form asked for.
std::string DetailText(const UserRecord& record, std::int64_t recordNumber, TextForm form);

}  // namespace vx::cli
