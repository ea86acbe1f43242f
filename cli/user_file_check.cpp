/*
 * Gathers findings about a user file in one pass and turns them into a text report. CheckUserFile
 * resets the findings, then lets ForEachRecord hand it the records in order, noting odd dates and
 * names as they come. Repeated names can be told only after the pass, so each name is kept in
 * memory with its record numbers until then. CheckReport works from the filled findings alone and
 * takes its closing verdict from Problems.
 */
#include "cli/user_file_check.h"

#include <string_view>
#include <unordered_map>

#include "cli/record_filter.h"
#include "cli/text_encoding.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "userfile/record_count.h"

namespace vx::cli {

namespace {

bool HasControlByte(std::string_view text) {
  for (const char ch : text) {
    // Where char is signed, bytes from 128 up are negative and would pass as below 32 without this
    // cast.
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) return true;
  }
  return false;
}

// A subscription date is real when it names a real day; the two bytes 0
// mean that none was ever set.
bool SubscriptionDateIsReal(PackedDate date) {
  return (date.high == 0 && date.low == 0) || PackedDateDay(date).has_value();
}

std::string Plural(std::int64_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

}  // namespace

// A name counts once however many records share it, while one record can add several problems,
// such as two bad dates and a control byte.
std::int64_t CheckFindings::Problems() const {
  return (partialBytes > 0 ? 1 : 0) + static_cast<std::int64_t>(duplicates.size()) +
         static_cast<std::int64_t>(badDates.size()) +
         static_cast<std::int64_t>(controlNames.size());
}

Failure CheckUserFile(UserSource& source, CheckFindings& findings) {
  findings = CheckFindings{};
  // An index stays valid when `names` grows and moves its entries; a pointer would not.
  std::unordered_map<std::string, std::size_t> seen;  // name -> its entry in `names`
  std::vector<CheckFindings::Duplicate> names;
  const Failure failure = ForEachRecord(
      source,
      [&](std::int64_t n, const UserRecord& record, bool) {
        if (IsListable(record)) ++findings.listable;
        if (IsNewUserPlaceholder(record)) return true;  // an empty slot: nothing in it to check
        const std::string name(TrimTrailingBlanks(UserName(record)));
        // For a name already seen, emplace changes nothing and yields the earlier index: names A,
        // B, A give 0, 1, 0, so record 3 joins record 1.
        const auto [it, added] = seen.emplace(name, names.size());
        if (added)
          names.push_back({name, {n}});
        else
          names[it->second].records.push_back(n);
        if (!SubscriptionDateIsReal(SubscriptionDate(record)))
          findings.badDates.push_back(
              {n, "subscription date", FormatPackedDate(SubscriptionDate(record))});
        const std::string called(LastCall(record).substr(0, 8));
        if (!IsNoCallDate(called) && !ParseCallDate(called))
          findings.badDates.push_back({n, "last call", called});
        if (HasControlByte(UserName(record))) findings.controlNames.push_back({n, name});
        return true;
      },
      PartialRecord::Ignored);
  // Walking `names` rather than the map keeps the order of first appearance.
  for (CheckFindings::Duplicate& entry : names)
    if (entry.records.size() > 1) findings.duplicates.push_back(std::move(entry));
  // A stream's length is known only now that it has been read.
  findings.size = source.size;
  findings.records = source.count;
  findings.wholeRecords = source.size / kRecordLength;
  // With 128-byte records, 300 bytes give 2 whole records and 44 bytes over.
  findings.partialBytes = source.size % kRecordLength;
  return failure;
}

std::string CheckReport(const CheckFindings& f) {
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + "\n"; };
  const auto quoted = [](std::string_view text) {
    std::string q(1, '"');
    q += EscapedForMessage(text);
    q += '"';
    return q;
  };

  line("file size: " + Plural(f.size, "byte"));
  line("records: " + std::to_string(f.records));
  line("listable records: " + std::to_string(f.listable));
  // The count may include the cut-short record: 300 bytes counted as 3 records exceed the 2 whole
  // ones, so record 3 is named as unreadable; counted as 2, the 44 bytes are only mentioned.
  if (f.partialBytes == 0)
    line("partial last record: none");
  else if (f.records > f.wholeRecords)
    line("partial last record: " + Plural(f.partialBytes, "byte") + ", counted as record " +
         std::to_string(f.records) + ", which cannot be read whole (" + ErrorText(kInputPastEnd) +
         ")");
  else
    line("partial last record: " + Plural(f.partialBytes, "byte") + ", not counted as a record");

  line("duplicate names: " + (f.duplicates.empty() ? "none" : std::to_string(f.duplicates.size())));
  for (const CheckFindings::Duplicate& d : f.duplicates) {
    std::string records;
    for (const std::int64_t r : d.records)
      records += (records.empty() ? "" : ", ") + std::to_string(r);
    line("  " + quoted(d.name) + ": records " + records);
  }
  line("impossible dates: " + (f.badDates.empty() ? "none" : std::to_string(f.badDates.size())));
  for (const CheckFindings::BadDate& d : f.badDates)
    line("  record " + std::to_string(d.record) + ": " + d.field + " " + quoted(d.text));
  line("names with control bytes: " +
       (f.controlNames.empty() ? "none" : std::to_string(f.controlNames.size())));
  for (const CheckFindings::ControlName& c : f.controlNames)
    line("  record " + std::to_string(c.record) + ": " + quoted(c.name));

  const std::int64_t problems = f.Problems();
  line(problems == 0 ? "result: clean" : "result: " + Plural(problems, "problem"));
  return out;
}

}  // namespace vx::cli
