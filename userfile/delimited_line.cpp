#include "userfile/delimited_line.h"

#include <charconv>
#include <string_view>

#include "userfile/user_fields.h"

namespace vx {

namespace {

// One item: its text between double quotes, a comma before every item but
// the first.
void AppendItem(std::string& out, std::string_view text, bool first) {
  if (!first) out += ',';
  out += '"';
  out += text;
  out += '"';
}

// A number item: a blank before values of 0 and above, a minus sign before
// negative ones, then the digits: 5 gives " 5", 0 gives " 0", -12 gives
// "-12".
void AppendSignedItem(std::string& out, int value, bool first) {
  char digits[8];
  const bool negative = value < 0;
  const unsigned magnitude =
      negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  if (!first) out += ',';
  out += '"';
  out += negative ? '-' : ' ';
  out.append(digits, end);
  out += '"';
}

}  // namespace

// The fields in the table's order, which is the export's.
void AppendDelimitedLine(std::string& out, const UserRecord& record) {
  bool first = true;
  for (const UserFieldEntry& field : UserFields()) {
    if (field.number)
      AppendSignedItem(out, field.number(record), first);
    else
      AppendItem(out, field.exportText(record), first);
    first = false;
  }
  out += "\r\n";
}

std::string DelimitedLine(const UserRecord& record) {
  std::string line;
  AppendDelimitedLine(line, record);
  return line;
}

}  // namespace vx
