// vxutil's parsing, filters and outputs on any bytes. Layout of an input:
//   byte 0        the number of command-line words, 0 to 7;
//   per word      a length byte (0 to 31), then that many bytes;
//   the rest      user records, 128 bytes each (the last padded with blanks),
//                 at most 4 of them.
// Checks:
// - ParseCommandLine never fails to decide: a usage error has a message,
//   a run has the direction only in name order, show a name to find,
//   diff two files (standard input once at most), print a printer's
//   name when one is given and bulletin its ranks, charts, template and
//   sections within their rules;
// - the filter of the parsed line (or the default one) agrees with a plain
//   reference of each condition, the name pattern included;
// - every CSV row parses by RFC 4180 into 27 fields, the record number,
//   the export's texts trimmed as the form trims them, the dates ISO 8601
//   or empty, and the dates' texts as stored, in each text form; the
//   UTF-8 form is valid UTF-8 with no control character but the row's
//   CR LF;
// - every JSON line parses as one object of the documented members, every
//   string valid UTF-8 without a control character, raw or escaped, the
//   texts as the record holds them, the dates ISO 8601 or null, Margin the
//   shown margin beside the stored one;
// - the screen form, the list line and vx's own lines shown on a terminal
//   hold no control character but their own line ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/record_filter.h"
#include "cli/record_formats.h"
#include "cli/text_encoding.h"
#include "fuzz/fuzz_support.h"
#include "listings/list_line.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "userfile/delimited_line.h"
#include "userfile/output_buffer.h"
#include "userfile/record_count.h"
#include "userfile/user_fields.h"
#include "userfile/user_record.h"
#include "userfile/user_search.h"

namespace vx::fuzz {
namespace {

// ---- a strict RFC 4180 reader of one row ----

// The fields of one CSV row that ends with CR LF at the end of `text`;
// nothing when the row is not well formed.
std::optional<std::vector<std::string>> CsvRow(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  for (;;) {
    std::string field;
    if (pos < text.size() && text[pos] == '"') {
      ++pos;
      for (;;) {
        if (pos >= text.size()) return std::nullopt;  // no closing quote
        if (text[pos] == '"') {
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            field += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += text[pos++];
      }
    } else {
      while (pos < text.size() && text[pos] != ',' && text[pos] != '\r') {
        if (text[pos] == '"' || text[pos] == '\n') return std::nullopt;
        field += text[pos++];
      }
    }
    fields.push_back(std::move(field));
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      continue;
    }
    if (text.substr(pos) == "\r\n") return fields;
    return std::nullopt;
  }
}

// ---- a strict JSON reader of one object of scalars ----

struct JsonValue {
  enum class Kind { String, Number, Bool, Null } kind = Kind::Null;
  std::string text;  // a string's characters in UTF-8, a number's digits
  bool truth = false;
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // The members of the one object the text holds, "\n" ended; nothing
  // when it is not well formed.
  std::optional<std::vector<std::pair<std::string, JsonValue>>> Object() {
    std::vector<std::pair<std::string, JsonValue>> members;
    if (!Take('{')) return std::nullopt;
    if (!Take('}')) {
      for (;;) {
        std::string key;
        JsonValue value;
        if (!String(key) || !Take(':') || !Value(value)) return std::nullopt;
        members.emplace_back(std::move(key), std::move(value));
        if (Take(',')) continue;
        if (Take('}')) break;
        return std::nullopt;
      }
    }
    if (text_.substr(pos_) != "\n") return std::nullopt;
    return members;
  }

 private:
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool Hex4(char32_t& value) {
    value = 0;
    for (int k = 0; k < 4; ++k) {
      if (pos_ >= text_.size()) return false;
      const char c = text_[pos_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    for (;;) {
      if (pos_ >= text_.size()) return false;
      const std::size_t at = pos_;
      const std::optional<char32_t> c = DecodeUtf8(text_, pos_);
      if (!c) return false;  // not UTF-8
      if (*c == U'"') return true;
      if (*c < 0x20) return false;  // a raw control character
      if (*c != U'\\') {
        out.append(text_, at, pos_ - at);
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t value = 0;
          if (!Hex4(value) || (value >= 0xD800 && value <= 0xDFFF)) return false;
          AppendUtf8(out, value);
          break;
        }
        default:
          return false;
      }
    }
  }

  bool Number(std::string& out) {
    const std::size_t start = pos_;
    Take('-');
    if (Take('0')) {
    } else {
      if (pos_ >= text_.size() || text_[pos_] < '1' || text_[pos_] > '9') return false;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    }
    out = std::string(text_.substr(start, pos_ - start));
    return true;
  }

  bool Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Value(JsonValue& value) {
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '"') {
      value.kind = JsonValue::Kind::String;
      return String(value.text);
    }
    if (c == 't' || c == 'f') {
      value.kind = JsonValue::Kind::Bool;
      value.truth = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      value.kind = JsonValue::Kind::Null;
      return Word("null");
    }
    value.kind = JsonValue::Kind::Number;
    return Number(value.text);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// ---- references ----

// The name pattern by its plain definition, tried every way.
bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*')
    return ReferenceMatch(pattern.substr(1), name) ||
           (!name.empty() && ReferenceMatch(pattern, name.substr(1)));
  if (name.empty()) return false;
  if (pattern[0] != '?' && AsciiUpper(pattern[0]) != AsciiUpper(name[0])) return false;
  return ReferenceMatch(pattern.substr(1), name.substr(1));
}

bool ReferencePasses(const cli::RecordFilter& filter, const UserRecord& record) {
  const int level = SecurityLevel(record);
  if (filter.levelMin && level < *filter.levelMin) return false;
  if (filter.levelMax && level > *filter.levelMax) return false;
  const std::optional<int> day = cli::ParseCallDate(LastCall(record).substr(0, 8));
  if ((filter.calledSince || filter.calledBefore) && !day) return false;
  if (filter.calledSince && *day < *filter.calledSince) return false;
  if (filter.calledBefore && *day >= *filter.calledBefore) return false;
  return !filter.name || ReferenceMatch(*filter.name, TrimTrailingBlanks(UserName(record)));
}

// UTF-8 holding no C0 or C1 control, nor DEL, beyond those allowed.
bool NoControls(std::string_view text, std::string_view allowed = "") {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = DecodeUtf8(text, pos);
    if (!c) return false;
    const bool control = *c < 0x20 || (*c >= 0x7F && *c < 0xA0);
    if (control && allowed.find(static_cast<char>(*c)) == std::string_view::npos) return false;
  }
  return true;
}

bool IsoDay(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)),
            day = std::stoi(text.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= cli::DaysInMonth(year, month);
}

// A last call in ISO form: a day, or a day, a blank and HH:MM.
bool IsoLastCall(const std::string& text) {
  if (text.size() == 10) return IsoDay(text);
  if (text.size() != 16 || text[10] != ' ' || text[13] != ':' || !IsoDay(text.substr(0, 10)))
    return false;
  for (std::size_t i : {11, 12, 14, 15})
    if (text[i] < '0' || text[i] > '9') return false;
  return std::stoi(text.substr(11, 2)) < 24 && std::stoi(text.substr(14, 2)) < 60;
}

// ---- the checks ----

void CheckCommandLine(const cli::ParsedCommandLine& parsed) {
  using Action = cli::ParsedCommandLine::Action;
  if (parsed.action == Action::Usage) Check(!parsed.text.empty(), "a usage error has a message");
  if (parsed.action == Action::Help) Check(!parsed.text.empty(), "help has a text");
  if (parsed.action != Action::Run) return;
  const cli::CommandOptions& o = parsed.options;
  Check(!o.descending || o.sort, "the direction counts only in name order");
  if (o.filter.calledSince && o.filter.calledBefore)
    Check(*o.filter.calledSince < *o.filter.calledBefore, "the dates leave some day between");
  if (o.command == cli::Command::Show)
    Check(!SearchName(o.name).empty(), "show has a name to find");
  if (o.filter.levelMin && o.filter.levelMax)
    Check(*o.filter.levelMin <= *o.filter.levelMax, "MIN is not above MAX");
  if (o.usersFile) Check(!o.usersFile->empty(), "a user file has a name");
  if (o.command == cli::Command::Diff) {
    Check(!o.olderFile.empty() && !o.newerFile.empty(), "diff has two files");
    Check(o.olderFile != "-" || o.newerFile != "-", "diff reads standard input once at most");
    Check(!o.usersFile, "diff takes no --users");
  }
  if (o.printer) Check(!o.printer->empty(), "a printer has a name");
  const cli::BulletinOptions& b = o.bulletin;
  Check(b.top >= 1 && b.top <= cli::kMostRanks, "a bulletin's ranks are 1 to 99");
  Check(!b.chart || b.form == cli::BulletinForm::Html, "the charts only on the web page");
  Check((b.form == cli::BulletinForm::Template) == !b.templateFile.empty(),
        "a template has a file, and only a template");
  for (std::size_t i = 0; i < b.sections.size(); ++i)
    for (std::size_t j = i + 1; j < b.sections.size(); ++j)
      Check(b.sections[i] != b.sections[j], "a section asked for once");
}

// A stored text as an output writes it: trimmed as the form trims, in
// the form.
std::string AsWritten(std::string_view stored, cli::TextForm form) {
  std::string text;
  cli::AppendText(text, cli::TrimmedText(stored, form), form);
  return text;
}

void CheckCsv(std::int64_t n, const UserRecord& record) {
  const std::optional<int> called = cli::ParseCallDate(LastCall(record).substr(0, 8));
  for (const cli::TextForm form : {cli::TextForm::Bytes, cli::TextForm::Screen}) {
    OutputBuffer formatted;
    cli::AppendCsvRow(formatted, n, record, form);
    const std::string row(formatted.View());
    const std::optional<std::vector<std::string>> fields = CsvRow(row);
    Check(fields.has_value(), "a CSV row is RFC 4180");
    Check(fields->size() == 1 + kUserFieldCount + 2, "a CSV row has 27 fields");
    Check((*fields)[0] == std::to_string(n), "the first field is the record number");
    std::size_t k = 1;
    for (const UserFieldEntry& field : UserFields()) {
      const std::string& got = (*fields)[k++];
      if (field.field == UserField::LastCall) {
        Check(got.empty() == !called, "LastCall is empty exactly when it is no real day");
        Check(got.empty() || IsoLastCall(got), "LastCall is ISO 8601");
      } else if (field.field == UserField::SubscriptionDate) {
        Check(got.empty() || IsoDay(got), "SubscriptionDate is an ISO 8601 day");
      } else if (field.number) {
        Check(got == std::to_string(field.number(record)), "a CSV number is the export's");
      } else {
        Check(got == AsWritten(ExportText(field, record), form),
              "a CSV text is the export's text, trimmed");
      }
    }
    Check((*fields)[k++] == AsWritten(LastCall(record), form), "LastCallText is as stored");
    Check((*fields)[k] == FormatPackedDate(SubscriptionDate(record)),
          "SubscriptionDateText is as stored");
    if (form == cli::TextForm::Screen)
      Check(NoControls(row.substr(0, row.size() - 2)), "UTF-8 CSV shows every byte as a glyph");
  }
}

void CheckJson(std::int64_t n, const UserRecord& record) {
  OutputBuffer formatted;
  cli::AppendJsonLine(formatted, n, record);
  const std::string line(formatted.View());
  const auto members = JsonReader(line).Object();
  Check(members.has_value(), "a JSON line is one well-formed object");
  Check(NoControls(line, "\n"), "a JSON line holds no raw control character");
  for (const auto& [key, value] : *members)
    if (value.kind == JsonValue::Kind::String)
      Check(NoControls(value.text), "a JSON string holds no escaped control character");
  const auto member = [&](std::string_view name) -> const JsonValue& {
    for (const auto& [key, value] : *members)
      if (key == name) return value;
    Fail("a documented JSON member is missing");
  };
  const cli::TextForm utf8 = cli::TextForm::Screen;
  Check(member("RecordNumber").text == std::to_string(n), "RecordNumber");
  Check(member("Listable").truth == IsListable(record), "Listable");
  Check(member("UserName").text == AsWritten(UserName(record), utf8),
        "UserName is the name in UTF-8");
  Check(member("CityState").text == AsWritten(CityState(record), utf8),
        "CityState is the city in UTF-8");
  Check(member("LastCallText").text == AsWritten(LastCall(record), utf8),
        "LastCallText is the field as stored");
  Check(member("SecurityLevel").text == std::to_string(SecurityLevel(record)), "SecurityLevel");
  Check(member("Margin").text == std::to_string(ShownMargin(Margin(record))),
        "Margin is the margin as shown");
  Check(member("MarginStored").text == std::to_string(Margin(record)), "MarginStored");
  const JsonValue& lastCall = member("LastCall");
  Check(lastCall.kind == JsonValue::Kind::Null ||
            (lastCall.kind == JsonValue::Kind::String && IsoLastCall(lastCall.text)),
        "LastCall is ISO 8601 or null");
  const JsonValue& subscribed = member("SubscriptionDate");
  Check(subscribed.kind == JsonValue::Kind::Null ||
            (subscribed.kind == JsonValue::Kind::String && IsoDay(subscribed.text)),
        "SubscriptionDate is an ISO 8601 day or null");
  const std::optional<int> called = cli::ParseCallDate(LastCall(record).substr(0, 8));
  Check((lastCall.kind == JsonValue::Kind::Null) == !called,
        "LastCall is null exactly when the record holds no real day");
  for (const auto& [key, value] : *members) Check(key != "Password", "no password is written");
}

void CheckTerminalForms(const UserRecord& record) {
  std::string screen;
  cli::AppendScreenUtf8(screen, std::string(record.bytes.begin(), record.bytes.end()));
  Check(NoControls(screen), "every byte shows as a glyph");
  std::string list;
  cli::AppendText(list, ListLineText(record, ListOrder::Natural), cli::TextForm::Screen);
  Check(NoControls(list), "the list line shows as glyphs");
  std::string exported;
  cli::AppendLineForTerminal(exported, DelimitedLine(record));
  Check(NoControls(exported.substr(0, exported.size() - 2)) &&
            exported.substr(exported.size() - 2) == "\r\n",
        "the export's line on a terminal keeps only its CR LF");
  const std::string detail = cli::DetailText(record, 1, cli::TextForm::Screen);
  Check(NoControls(detail, "\n"), "show on a terminal holds no control but its line ends");
}

}  // namespace
}  // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vx;
  fuzz::Input in(data, size);
  std::vector<std::string> words(in.Byte() % 8);
  for (std::string& word : words) {
    const int length = in.Byte() % 32;
    for (int k = 0; k < length; ++k) word += static_cast<char>(in.Byte());
  }
  const cli::ParsedCommandLine parsed = cli::ParseCommandLine(words);
  fuzz::CheckCommandLine(parsed);
  const cli::RecordFilter filter = parsed.action == cli::ParsedCommandLine::Action::Run
                                       ? parsed.options.filter
                                       : cli::RecordFilter{};

  const std::string rest = in.Rest();
  for (std::size_t at = 0, n = 1; at < rest.size() && n <= 4; at += kRecordLength, ++n) {
    UserRecord record;
    record.bytes.fill(' ');
    const std::size_t take = std::min<std::size_t>(kRecordLength, rest.size() - at);
    std::copy_n(rest.begin() + static_cast<std::ptrdiff_t>(at), take, record.bytes.begin());
    const auto number = static_cast<std::int64_t>(n);
    fuzz::Check(cli::PassesFilter(filter, record) == fuzz::ReferencePasses(filter, record),
                "the filter agrees with its plain definition");
    fuzz::CheckCsv(number, record);
    fuzz::CheckJson(number, record);
    fuzz::CheckTerminalForms(record);
  }
  return 0;
}
