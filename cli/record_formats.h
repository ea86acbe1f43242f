// The per-record texts of the command-line companion that vx has no
// screen form of: a CSV row, a JSON object, and the detail form's values
// as labelled lines. Every field, its name, label and texts, comes from
// the field table of userfile/user_fields.h.
#pragma once

#include <cstdint>
#include <string>

#include "userfile/output_buffer.h"
#include "userfile/user_record.h"

namespace vx::cli {

// The CSV header row, CR LF included: RecordNumber, then the 24 items of
// the delimited export in their order (Password is always empty, as in
// the export).
std::string CsvHeader();

// One CSV row, CR LF included: the record number and the export's 24
// items, with the numbers in plain decimal ("12", "-5") rather than the
// export's blank-led form; fields quoted by RFC 4180 where they need it.
// Text as stored, or converted to UTF-8 when utf8 is set.
void AppendCsvRow(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record,
                  bool utf8);

// One JSON object on one line, "\n" included, UTF-8: the record number,
// whether it is listable, and every interpreted field under its name,
// decoded (texts without their trailing blanks, numbers as numbers, flags
// as true or false). The password is never written.
void AppendJsonLine(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record);

// The detail form's values as lines "Label        : value", "\n" ended,
// in the form's reading order; the password is shown as the form shows it
// (a mask, or nothing when there is none). Text as stored, or in UTF-8 as
// the screen shows it (control bytes as their PC glyphs).
std::string DetailText(const UserRecord& record, std::int64_t recordNumber, bool utf8);

}  // namespace vx::cli
