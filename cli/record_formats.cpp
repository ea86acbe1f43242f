#include "cli/record_formats.h"

#include <optional>
#include <string_view>

#include "cli/record_filter.h"
#include "cli/text_encoding.h"
#include "userfile/user_fields.h"

namespace vx::cli {

namespace {

void AppendCsvText(std::string& out, const std::string& text, TextForm form) {
  out += ',';
  std::string field;
  AppendText(field, TrimTrailingBlanks(text), form);
  AppendCsvField(out, field);
}

void AppendCsvNumber(std::string& out, long long value) {
  out += ',';
  out += std::to_string(value);
}

void AppendJsonKey(std::string& out, std::string_view key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void AppendJsonNumber(std::string& out, std::string_view key, long long value) {
  AppendJsonKey(out, key);
  out += std::to_string(value);
}

void AppendJsonBool(std::string& out, std::string_view key, bool value) {
  AppendJsonKey(out, key);
  out += value ? "true" : "false";
}

void AppendJsonText(std::string& out, std::string_view key, std::string_view cp437) {
  AppendJsonKey(out, key);
  AppendJsonString(out, cp437);
}

// A day in ISO 8601 form, or null for none.
void AppendJsonDate(std::string& out, std::string_view key, std::optional<int> day) {
  AppendJsonKey(out, key);
  if (day)
    out += '"' + IsoDate(*day) + '"';
  else
    out += "null";
}

// A field under its name, decoded: a number field as its number, a yes/no
// field as true or false, any other as its export text.
void AppendJsonField(std::string& out, UserField field, const UserRecord& record) {
  const UserFieldEntry& entry = FieldEntry(field);
  if (entry.number)
    AppendJsonNumber(out, entry.name, entry.number(record));
  else if (entry.isSet)
    AppendJsonBool(out, entry.name, entry.isSet(record));
  else
    AppendJsonText(out, entry.name, ExportText(entry, record));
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

void AppendCsvRow(std::string& out, std::int64_t recordNumber, const UserRecord& record,
                  TextForm form) {
  out += std::to_string(recordNumber);
  for (const UserFieldEntry& field : UserFields()) {
    if (field.number)
      AppendCsvNumber(out, field.number(record));
    else
      AppendCsvText(out, ExportText(field, record), form);
  }
  out += "\r\n";
}

// The members in their documented order, which is not the export's: the
// fields as decoded, with the raw codes beside their names.
void AppendJsonLine(std::string& out, std::int64_t recordNumber, const UserRecord& record) {
  out += "{\"";
  out += kRecordNumberName;
  out += "\":";
  out += std::to_string(recordNumber);
  AppendJsonBool(out, "Listable", IsListable(record));
  AppendJsonField(out, UserField::UserName, record);
  AppendJsonField(out, UserField::CityState, record);
  AppendJsonField(out, UserField::SecurityLevel, record);
  // The day of the last call's MM-DD-YY (YY of 80 or more 19YY, else
  // 20YY), and the whole field without its trailing blanks, time included.
  const std::string_view lastCall = FieldEntry(UserField::LastCall).name;
  const std::string called(TrimTrailingBlanks(LastCall(record)));
  AppendJsonDate(out, lastCall, ParseCallDate(called.substr(0, 8)));
  AppendJsonText(out, std::string(lastCall) + "Text", called);
  const std::string_view subscribed = FieldEntry(UserField::SubscriptionDate).name;
  AppendJsonDate(out, subscribed, PackedDateDay(SubscriptionDate(record)));
  AppendJsonText(out, std::string(subscribed) + "Text",
                 ExportText(FieldEntry(UserField::SubscriptionDate), record));
  AppendJsonField(out, UserField::CallCount, record);
  AppendJsonField(out, UserField::DownloadCount, record);
  AppendJsonField(out, UserField::UploadCount, record);
  AppendJsonText(out, "ProtocolLetter", std::string(1, ProtocolLetter(record)));
  AppendJsonField(out, UserField::Protocol, record);
  AppendJsonNumber(out, "GraphicsCode", GraphicsCode(record));
  AppendJsonField(out, UserField::Graphics, record);
  // As stored, where the export and the form show at most 72.
  AppendJsonNumber(out, FieldEntry(UserField::Margin).name, Margin(record));
  AppendJsonField(out, UserField::EchoOn, record);
  AppendJsonNumber(out, "PreferenceFlags", PreferenceFlags(record));
  for (const UserFieldEntry& flag : PreferenceFlagFields())
    AppendJsonField(out, flag.field, record);
  out += "}\n";
}

std::string DetailText(const UserRecord& record, std::int64_t recordNumber, TextForm form) {
  std::string out;
  // The form's boxes row by row, left to right.
  for (const FormSlot& slot : DetailFormBoxes()) {
    const std::string_view label = PlainLabel(*slot.box);
    out += label;
    out.append(12 - label.size(), ' ');
    out += " : ";
    if (!slot.field)
      out += std::to_string(recordNumber);
    else if (slot.field->number)
      out += std::to_string(slot.field->number(record));
    else
      AppendText(out, slot.field->plainText(record), form);
    out += '\n';
  }
  return out;
}

}  // namespace vx::cli
