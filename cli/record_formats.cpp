#include "cli/record_formats.h"

#include <string_view>

#include "cli/text_encoding.h"
#include "platform/cp437.h"
#include "userfile/user_fields.h"

namespace vx::cli {

namespace {

// The most bytes a decimal number up to 64 bits takes, sign included.
constexpr std::size_t kLongestNumber = 20;

void AppendNumber(OutputBuffer& out, long long value) {
  out.Commit(PutDecimal(out.Reserve(kLongestNumber), value));
}

// A field's export text, written into `text` (room for kLongestExportText
// bytes); a view of it.
std::string_view ExportTextIn(char* text, const UserFieldEntry& field, const UserRecord& record) {
  return {text, static_cast<std::size_t>(field.putExport(text, record) - text)};
}

void AppendCsvText(OutputBuffer& out, std::string_view text, bool utf8) {
  out.Append(',');
  if (utf8) {
    char converted[kLongestExportText * kLongestUtf8OfCp437];
    const char* end = PutCp437AsUtf8(converted, text);
    AppendCsvField(out, {converted, static_cast<std::size_t>(end - converted)});
  } else {
    AppendCsvField(out, text);
  }
}

void AppendJsonKey(OutputBuffer& out, std::string_view key) {
  out.Append(",\"");
  out.Append(key);
  out.Append("\":");
}

void AppendJsonNumber(OutputBuffer& out, std::string_view key, long long value) {
  AppendJsonKey(out, key);
  AppendNumber(out, value);
}

void AppendJsonBool(OutputBuffer& out, std::string_view key, bool value) {
  AppendJsonKey(out, key);
  out.Append(value ? "true" : "false");
}

void AppendJsonText(OutputBuffer& out, std::string_view key, std::string_view cp437) {
  AppendJsonKey(out, key);
  AppendJsonString(out, cp437);
}

// A field under its name, decoded: a number field as its number, a yes/no
// field as true or false, any other as its export text.
void AppendJsonField(OutputBuffer& out, UserField field, const UserRecord& record) {
  const UserFieldEntry& entry = FieldEntry(field);
  if (entry.number) {
    AppendJsonNumber(out, entry.name, entry.number(record));
  } else if (entry.isSet) {
    AppendJsonBool(out, entry.name, entry.isSet(record));
  } else {
    char text[kLongestExportText];
    AppendJsonText(out, entry.name, ExportTextIn(text, entry, record));
  }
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

void AppendCsvRow(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record,
                  bool utf8) {
  AppendNumber(out, recordNumber);
  for (const UserFieldEntry& field : UserFields()) {
    if (field.number) {
      out.Append(',');
      AppendNumber(out, field.number(record));
    } else {
      char text[kLongestExportText];
      AppendCsvText(out, ExportTextIn(text, field, record), utf8);
    }
  }
  out.Append("\r\n");
}

// The members in their documented order, which is not the export's: the
// fields as decoded, with the raw codes beside their names.
void AppendJsonLine(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record) {
  out.Append("{\"");
  out.Append(kRecordNumberName);
  out.Append("\":");
  AppendNumber(out, recordNumber);
  AppendJsonBool(out, "Listable", IsListable(record));
  AppendJsonField(out, UserField::UserName, record);
  AppendJsonField(out, UserField::CityState, record);
  AppendJsonField(out, UserField::SecurityLevel, record);
  // The whole field without its trailing blanks, where the export keeps them.
  AppendJsonText(out, FieldEntry(UserField::LastCall).name, TrimTrailingBlanks(LastCall(record)));
  AppendJsonField(out, UserField::SubscriptionDate, record);
  AppendJsonField(out, UserField::CallCount, record);
  AppendJsonField(out, UserField::DownloadCount, record);
  AppendJsonField(out, UserField::UploadCount, record);
  const char letter = ProtocolLetter(record);
  AppendJsonText(out, "ProtocolLetter", std::string_view(&letter, 1));
  AppendJsonField(out, UserField::Protocol, record);
  AppendJsonNumber(out, "GraphicsCode", GraphicsCode(record));
  AppendJsonField(out, UserField::Graphics, record);
  // As stored, where the export and the form show at most 72.
  AppendJsonNumber(out, FieldEntry(UserField::Margin).name, Margin(record));
  AppendJsonField(out, UserField::EchoOn, record);
  AppendJsonNumber(out, "PreferenceFlags", PreferenceFlags(record));
  for (const UserFieldEntry& flag : PreferenceFlagFields())
    AppendJsonField(out, flag.field, record);
  out.Append("}\n");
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
      AppendNumber(out, recordNumber);
    } else if (slot.field->number) {
      AppendNumber(out, slot.field->number(record));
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
