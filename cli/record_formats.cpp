#include "cli/record_formats.h"

#include <array>
#include <string_view>
#include <utility>

#include "cli/text_encoding.h"
#include "platform/cp437.h"

namespace vx::cli {

namespace {

// The flags under the names the program gives them, in bit order.
constexpr std::array<std::pair<PreferenceFlag, std::string_view>, 11> kFlagNames = {{
    {PreferenceFlag::PromptBell, "PromptBell"},
    {PreferenceFlag::Expert, "Expert"},
    {PreferenceFlag::Nulls, "Nulls"},
    {PreferenceFlag::UpperOnly, "UpperOnly"},
    {PreferenceFlag::LineFeeds, "LineFeeds"},
    {PreferenceFlag::BulletCheck, "BulletCheck"},
    {PreferenceFlag::ADownload, "ADownload"},
    {PreferenceFlag::QuesAnswer, "QuesAnswer"},
    {PreferenceFlag::MailWaiting, "MailWaiting"},
    {PreferenceFlag::HiLite, "HiLite"},
    {PreferenceFlag::TurboKey, "TurboKey"},
}};

// Blanks (code 32) gone from both ends.
std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void AppendText(std::string& out, std::string_view text, bool utf8) {
  if (utf8)
    AppendScreenUtf8(out, text);
  else
    out += text;
}

void AppendCsvText(std::string& out, std::string_view text, bool utf8) {
  out += ',';
  if (utf8)
    AppendCsvField(out, Cp437ToUtf8(text));
  else
    AppendCsvField(out, text);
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

}  // namespace

std::string CsvHeader() {
  std::string header =
      "RecordNumber,UserName,CityState,Password,LastCall,DownloadCount,UploadCount,"
      "SubscriptionDate,SecurityLevel,Graphics,Protocol,CallCount,Margin,EchoOn";
  for (const auto& [flag, name] : kFlagNames) {
    header += ',';
    header += name;
  }
  return header + "\r\n";
}

void AppendCsvRow(std::string& out, std::int64_t recordNumber, const UserRecord& record,
                  bool utf8) {
  out += std::to_string(recordNumber);
  AppendCsvText(out, TrimTrailingBlanks(UserName(record)), utf8);
  AppendCsvText(out, TrimTrailingBlanks(CityState(record)), utf8);
  out += ',';  // the password's place: never written
  AppendCsvText(out, LastCall(record), utf8);
  AppendCsvNumber(out, DownloadCount(record));
  AppendCsvNumber(out, UploadCount(record));
  AppendCsvText(out, FormatPackedDate(SubscriptionDate(record)), utf8);
  AppendCsvNumber(out, SecurityLevel(record));
  AppendCsvText(out, GraphicsExportText(GraphicsCode(record)), utf8);
  AppendCsvText(out, ProtocolExportText(ProtocolLetter(record)), utf8);
  AppendCsvNumber(out, CallCount(record));
  AppendCsvNumber(out, ShownMargin(Margin(record)));
  AppendCsvText(out, EchoOnExportText(EchoOn(record)), utf8);
  // The export's order of the flags, which is bit order.
  for (const PreferenceFlag flag : AllPreferenceFlags)
    AppendCsvText(out, FlagExportText(flag, IsFlagSet(record, flag)), utf8);
  out += "\r\n";
}

void AppendJsonLine(std::string& out, std::int64_t recordNumber, const UserRecord& record) {
  out += "{\"RecordNumber\":";
  out += std::to_string(recordNumber);
  AppendJsonBool(out, "Listable", IsListable(record));
  AppendJsonText(out, "UserName", TrimTrailingBlanks(UserName(record)));
  AppendJsonText(out, "CityState", TrimTrailingBlanks(CityState(record)));
  AppendJsonNumber(out, "SecurityLevel", SecurityLevel(record));
  AppendJsonText(out, "LastCall", TrimTrailingBlanks(LastCall(record)));
  AppendJsonText(out, "SubscriptionDate", FormatPackedDate(SubscriptionDate(record)));
  AppendJsonNumber(out, "CallCount", CallCount(record));
  AppendJsonNumber(out, "DownloadCount", DownloadCount(record));
  AppendJsonNumber(out, "UploadCount", UploadCount(record));
  AppendJsonText(out, "ProtocolLetter", std::string(1, ProtocolLetter(record)));
  AppendJsonText(out, "Protocol", ProtocolExportText(ProtocolLetter(record)));
  AppendJsonNumber(out, "GraphicsCode", GraphicsCode(record));
  AppendJsonText(out, "Graphics", GraphicsExportText(GraphicsCode(record)));
  AppendJsonNumber(out, "Margin", Margin(record));
  AppendJsonBool(out, "EchoOn", EchoOn(record));
  AppendJsonNumber(out, "PreferenceFlags", PreferenceFlags(record));
  for (const auto& [flag, name] : kFlagNames) AppendJsonBool(out, name, IsFlagSet(record, flag));
  out += "}\n";
}

std::string DetailText(const UserRecord& record, std::int64_t recordNumber, bool utf8) {
  std::string out;
  const auto line = [&](std::string_view label, std::string_view value) {
    out += label;
    out.append(12 - label.size(), ' ');
    out += " : ";
    AppendText(out, value, utf8);
    out += '\n';
  };
  const auto number = [&](std::string_view label, long long value) {
    line(label, std::to_string(value));
  };
  const auto flag = [&](std::string_view label, PreferenceFlag f) {
    line(label, TrimBlanks(FlagFormText(f, IsFlagSet(record, f))));
  };
  const bool hasPassword = Password(record).find_first_not_of(' ') != std::string::npos;
  // The form's boxes row by row, left to right.
  line("Users Name", TrimTrailingBlanks(UserName(record)));
  number("Number", recordNumber);
  line("City/State", TrimTrailingBlanks(CityState(record)));
  line("Passwrd", hasPassword ? "********" : "");
  line("Sub Date", FormatPackedDate(SubscriptionDate(record)));
  line("Last Call", TrimTrailingBlanks(LastCall(record).substr(0, 8)));
  number("Calls", CallCount(record));
  number("Sec Level", SecurityLevel(record));
  line("Protocol", TrimBlanks(ProtocolFormText(ProtocolLetter(record))));
  line("Graphic", TrimBlanks(GraphicsFormText(GraphicsCode(record))));
  number("Number DLs", DownloadCount(record));
  number("Number ULs", UploadCount(record));
  flag("Bullet Check", PreferenceFlag::BulletCheck);
  line("Echo On", TrimBlanks(EchoOnFormText(EchoOn(record))));
  flag("Prompt Bell", PreferenceFlag::PromptBell);
  flag("Upper/Lower", PreferenceFlag::UpperOnly);
  flag("Expert", PreferenceFlag::Expert);
  flag("Line Feeds", PreferenceFlag::LineFeeds);
  flag("Ques Answer", PreferenceFlag::QuesAnswer);
  number("Margin", ShownMargin(Margin(record)));
  flag("Mail Waiting", PreferenceFlag::MailWaiting);
  flag("TurboKey", PreferenceFlag::TurboKey);
  flag("HiLite", PreferenceFlag::HiLite);
  flag("A Download", PreferenceFlag::ADownload);
  flag("Nulls", PreferenceFlag::Nulls);
  return out;
}

}  // namespace vx::cli
