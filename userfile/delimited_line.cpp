#include "userfile/delimited_line.h"

#include <charconv>
#include <string_view>

namespace vx {

namespace {

// One item: its text between double quotes, a comma before every item but
// the first.
void AppendItem(std::string& out, std::string_view text, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += text;
  out += '"';
}

// A blank before values of 0 and above, a minus sign before negative ones,
// then the digits: 5 gives " 5", 0 gives " 0", -12 gives "-12".
void AppendSignedItem(std::string& out, int value) {
  char digits[8];
  const bool negative = value < 0;
  const unsigned magnitude =
      negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  out += ",\"";
  out += negative ? '-' : ' ';
  out.append(digits, end);
  out += '"';
}

}  // namespace

void AppendDelimitedLine(std::string& out, const UserRecord& record) {
  AppendItem(out, TrimTrailingBlanks(UserName(record)), true);
  AppendItem(out, TrimTrailingBlanks(CityState(record)));
  AppendItem(out, "");  // the password's place: never written
  AppendItem(out, LastCall(record));
  AppendSignedItem(out, DownloadCount(record));
  AppendSignedItem(out, UploadCount(record));
  AppendItem(out, FormatPackedDate(SubscriptionDate(record)));
  AppendSignedItem(out, SecurityLevel(record));
  AppendItem(out, GraphicsExportText(GraphicsCode(record)));
  AppendItem(out, ProtocolExportText(ProtocolLetter(record)));
  AppendSignedItem(out, CallCount(record));
  AppendSignedItem(out, ShownMargin(Margin(record)));
  AppendItem(out, EchoOnExportText(EchoOn(record)));
  for (PreferenceFlag flag : AllPreferenceFlags)
    AppendItem(out, FlagExportText(flag, IsFlagSet(record, flag)));
  out += "\r\n";
}

std::string DelimitedLine(const UserRecord& record) {
  std::string line;
  AppendDelimitedLine(line, record);
  return line;
}

}  // namespace vx
