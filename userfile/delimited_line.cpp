#include "userfile/delimited_line.h"

#include <utility>

#include "userfile/user_field_table.h"

namespace vx {

namespace {

// A number item's text: a blank before values of 0 and above, a minus sign
// before negative ones, then the digits: 5 gives " 5", 0 gives " 0", -12
// gives "-12".
char* PutSignedNumber(char* out, int value) {
  const bool negative = value < 0;
  *out++ = negative ? '-' : ' ';
  const unsigned magnitude =
      negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  return PutDecimal(out, magnitude);
}

// Item I of the line: a comma before every item but the first, then the
// text between double quotes.
template <std::size_t I>
char* PutItem(char* out, const UserRecord& record) {
  constexpr const UserFieldEntry& field = field_table::kFields[I];
  if constexpr (I > 0) *out++ = ',';
  *out++ = '"';
  if constexpr (field.kind == FieldKind::Number)
    out = PutSignedNumber(out, field.number(record));
  else
    out = field.putExport(out, record);
  *out++ = '"';
  return out;
}

template <std::size_t... I>
char* PutItems(char* out, const UserRecord& record, std::index_sequence<I...>) {
  ((out = PutItem<I>(out, record)), ...);
  return out;
}

}  // namespace

// The fields in the table's order, which is the export's, walked when this
// is compiled: every field's writer is known here and runs without a call.
char* PutDelimitedLine(char* out, const UserRecord& record) {
  out = PutItems(out, record, std::make_index_sequence<kUserFieldCount>());
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

void AppendDelimitedLine(OutputBuffer& out, const UserRecord& record) {
  out.Commit(PutDelimitedLine(out.Reserve(kLongestDelimitedLine), record));
}

std::string DelimitedLine(const UserRecord& record) {
  char line[kLongestDelimitedLine];
  return std::string(line, PutDelimitedLine(line, record));
}

}  // namespace vx
