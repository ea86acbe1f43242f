#include "cli/record_formats.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "cli/text_encoding.h"
#include "platform/cp437.h"
#include "userfile/user_field_table.h"

namespace vx::cli {

namespace {

// The most bytes a decimal number up to 64 bits takes, sign included.
constexpr std::size_t kLongestNumber = 20;
// The most an export text takes once in UTF-8 and quoted, every byte a
// doubled quote at worst.
constexpr std::size_t kLongestCsvText = 2 * kLongestExportText * kLongestUtf8OfCp437 + 2;
constexpr std::size_t kLongestCsvRow = kLongestNumber + kUserFieldCount * (1 + kLongestCsvText) + 2;
// A JSON line: its 40 members, each a key of at most 20 characters, and
// texts escaped six bytes a byte at worst.
constexpr std::size_t kLongestJsonLine = 40 * (24 + kLongestNumber) + 8 * (6 * 31 + 2);

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A CSV item after its comma: a number in plain decimal, a text as the
// export writes it, quoted where it needs it, in UTF-8 when asked for. The
// text is written in place; only a text that needs quotes or conversion
// is copied once more. A yes/no field's text is one of its fixed words,
// which need neither.
template <std::size_t I, bool Utf8>
char* PutCsvItem(char* out, const UserRecord& record) {
  constexpr const UserFieldEntry& field = field_table::kFields[I];
  *out++ = ',';
  if constexpr (field.kind == FieldKind::Number) {
    return PutDecimal(out, static_cast<long long>(field.number(record)));
  } else if constexpr (field.kind == FieldKind::YesNo) {
    return field.putExport(out, record);
  } else {
    char* end = field.putExport(out, record);
    const std::string_view text(out, static_cast<std::size_t>(end - out));
    if (!Utf8 && !CsvNeedsQuotes(text)) return end;
    char stored[kLongestExportText];
    std::memcpy(stored, text.data(), text.size());
    std::string_view from(stored, text.size());
    char converted[kLongestExportText * kLongestUtf8OfCp437];
    if constexpr (Utf8)
      from = std::string_view(
          converted, static_cast<std::size_t>(PutCp437AsUtf8(converted, from) - converted));
    return PutCsvField(out, from);
  }
}

template <bool Utf8, std::size_t... I>
char* PutCsvItems(char* out, const UserRecord& record, std::index_sequence<I...>) {
  ((out = PutCsvItem<I, Utf8>(out, record)), ...);
  return out;
}

char* PutJsonKey(char* out, std::string_view key) {
  *out++ = ',';
  *out++ = '"';
  out = Put(out, key);
  *out++ = '"';
  *out++ = ':';
  return out;
}

char* PutJsonNumber(char* out, std::string_view key, long long value) {
  return PutDecimal(PutJsonKey(out, key), value);
}

char* PutJsonBool(char* out, std::string_view key, bool value) {
  return Put(PutJsonKey(out, key), value ? "true" : "false");
}

char* PutJsonText(char* out, std::string_view key, std::string_view cp437) {
  return PutJsonString(PutJsonKey(out, key), cp437);
}

// A field under its name, decoded: a number field as its number, a yes/no
// field as true or false, any other as its export text.
char* PutJsonField(char* out, UserField field, const UserRecord& record) {
  const UserFieldEntry& entry = FieldEntry(field);
  if (entry.number) return PutJsonNumber(out, entry.name, entry.number(record));
  if (entry.isSet) return PutJsonBool(out, entry.name, entry.isSet(record));
  char text[kLongestExportText];
  const char* end = entry.putExport(text, record);
  return PutJsonText(out, entry.name, {text, static_cast<std::size_t>(end - text)});
}

}  // namespace

std::string CsvHeader() {
  std::string header(kRecordNumberName);
  for (const UserFieldEntry& field : UserFields()) {
    header += ',';
    header += field.name;
  }
  return header + "\r\n";
}

// The record number, then the fields in the table's order, which is the
// export's, walked when this is compiled.
void AppendCsvRow(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record,
                  bool utf8) {
  char* at = PutDecimal(out.Reserve(kLongestCsvRow), static_cast<long long>(recordNumber));
  constexpr auto kItems = std::make_index_sequence<kUserFieldCount>();
  at = utf8 ? PutCsvItems<true>(at, record, kItems) : PutCsvItems<false>(at, record, kItems);
  *at++ = '\r';
  *at++ = '\n';
  out.Commit(at);
}

// The members in their documented order, which is not the export's: the
// fields as decoded, with the raw codes beside their names.
void AppendJsonLine(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record) {
  char* at = Put(out.Reserve(kLongestJsonLine), "{\"");
  at = Put(at, kRecordNumberName);
  at = Put(at, "\":");
  at = PutDecimal(at, static_cast<long long>(recordNumber));
  at = PutJsonBool(at, "Listable", IsListable(record));
  at = PutJsonField(at, UserField::UserName, record);
  at = PutJsonField(at, UserField::CityState, record);
  at = PutJsonField(at, UserField::SecurityLevel, record);
  // The whole field without its trailing blanks, where the export keeps them.
  at = PutJsonText(at, FieldEntry(UserField::LastCall).name, TrimTrailingBlanks(LastCall(record)));
  at = PutJsonField(at, UserField::SubscriptionDate, record);
  at = PutJsonField(at, UserField::CallCount, record);
  at = PutJsonField(at, UserField::DownloadCount, record);
  at = PutJsonField(at, UserField::UploadCount, record);
  const char letter = ProtocolLetter(record);
  at = PutJsonText(at, "ProtocolLetter", std::string_view(&letter, 1));
  at = PutJsonField(at, UserField::Protocol, record);
  at = PutJsonNumber(at, "GraphicsCode", GraphicsCode(record));
  at = PutJsonField(at, UserField::Graphics, record);
  // As stored, where the export and the form show at most 72.
  at = PutJsonNumber(at, FieldEntry(UserField::Margin).name, Margin(record));
  at = PutJsonField(at, UserField::EchoOn, record);
  at = PutJsonNumber(at, "PreferenceFlags", PreferenceFlags(record));
  for (const UserFieldEntry& flag : PreferenceFlagFields())
    at = PutJsonBool(at, flag.name, flag.isSet(record));
  at = Put(at, "}\n");
  out.Commit(at);
}

std::string DetailText(const UserRecord& record, std::int64_t recordNumber, bool utf8) {
  OutputBuffer out;
  // The form's boxes row by row, left to right.
  for (const FormSlot& slot : DetailFormBoxes()) {
    const std::string_view label = PlainLabel(*slot.box);
    out.Append(label);
    out.Append(std::string(12 - label.size(), ' '));
    out.Append(" : ");
    if (!slot.field) {
      out.Commit(PutDecimal(out.Reserve(kLongestNumber), static_cast<long long>(recordNumber)));
    } else if (slot.field->number) {
      out.Commit(PutDecimal(out.Reserve(kLongestNumber),
                            static_cast<long long>(slot.field->number(record))));
    } else {
      const std::string text = slot.field->plainText(record);
      if (utf8)
        AppendScreenUtf8(out, text);
      else
        out.Append(text);
    }
    out.Append('\n');
  }
  return std::string(out.View());
}

}  // namespace vx::cli
