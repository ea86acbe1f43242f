#include "cli/user_file_check.h"

#include <cstring>
#include <string_view>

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

std::int64_t CheckFindings::Problems() const {
  return (partialBytes > 0 ? 1 : 0) + static_cast<std::int64_t>(duplicates.size()) + badDateCount +
         controlNameCount;
}

Failure CheckUserFile(UserSource& source, CheckFindings& findings) {
  findings = CheckFindings{};
  if (!source.stream && source.count > kMostTalliedRecords)
    return TooManyRecordsFailure(kMostTalliedRecords, "checked");
  DuplicateNames names(ReadAgainOf(source));
  names.Reserve(source.count);
  const auto badDate = [&findings](std::int64_t n, bool lastCall, std::string_view text) {
    if (findings.badDateCount++ >= static_cast<std::int64_t>(kMostListedFindings)) return;
    CheckFindings::BadDate& date = findings.badDates.emplace_back(
        CheckFindings::BadDate{static_cast<std::uint32_t>(n), lastCall, {}});
    text.copy(date.text.data(), date.text.size());
  };
  bool tooMany = false;
  Failure failure = ForEachRecord(
      source,
      [&](std::int64_t n, const UserRecord& record, bool) {
        if (n > kMostTalliedRecords) {
          tooMany = true;
          return false;
        }
        if (IsListable(record)) ++findings.listable;
        if (IsNewUserPlaceholder(record)) return true;  // an empty slot: nothing in it to check
        names.Add(n, record.bytes.data());
        if (!SubscriptionDateIsReal(SubscriptionDate(record))) {
          char text[kPackedDateLength];
          badDate(n, false,
                  {text,
                   static_cast<std::size_t>(PutPackedDate(text, SubscriptionDate(record)) - text)});
        }
        const std::string_view called = LastCall(record).substr(0, 8);
        if (!IsNoCallDate(called) && !ParseCallDate(called)) badDate(n, true, called);
        if (HasControlByte(UserName(record)) &&
            findings.controlNameCount++ < static_cast<std::int64_t>(kMostListedFindings)) {
          CheckFindings::ControlName& name = findings.controlNames.emplace_back(
              CheckFindings::ControlName{static_cast<std::uint32_t>(n), {}});
          std::memcpy(name.name.data(), record.bytes.data(), UserNameWidth);
        }
        return true;
      },
      PartialRecord::Ignored);
  if (tooMany) return TooManyRecordsFailure(kMostTalliedRecords, "checked");
  if (!failure) failure = names.Resolve();
  findings.duplicates = names.Names();
  findings.duplicateRecords = names.Records();
  // A stream's length is known only now that it has been read.
  findings.size = source.size;
  findings.records = source.count;
  findings.wholeRecords = source.size / kRecordLength;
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
  if (f.partialBytes == 0)
    line("partial last record: none");
  else if (f.records > f.wholeRecords)
    line("partial last record: " + Plural(f.partialBytes, "byte") + ", counted as record " +
         std::to_string(f.records) + ", which cannot be read whole (" + ErrorText(kInputPastEnd) +
         ")");
  else
    line("partial last record: " + Plural(f.partialBytes, "byte") + ", not counted as a record");

  const auto trimmed = [](const StoredName& name) {
    return TrimTrailingBlanks({reinterpret_cast<const char*>(name.data()), name.size()});
  };
  const auto count = [](std::int64_t n) {
    return n == 0 ? std::string("none") : std::to_string(n);
  };
  const auto unlisted = [&line](std::int64_t all, std::size_t listed) {
    if (all > static_cast<std::int64_t>(listed))
      line("  and " + std::to_string(all - static_cast<std::int64_t>(listed)) + " more");
  };
  line("duplicate names: " + count(static_cast<std::int64_t>(f.duplicates.size())));
  for (const DuplicateNames::Name& d : f.duplicates) {
    std::string records;
    for (std::size_t k = d.from; k < d.from + d.count; ++k)
      records += (k == d.from ? "" : ", ") + std::to_string(f.duplicateRecords[k]);
    line("  " + quoted(trimmed(d.name)) + ": records " + records);
  }
  line("impossible dates: " + count(f.badDateCount));
  for (const CheckFindings::BadDate& d : f.badDates)
    line("  record " + std::to_string(d.record) + ": " +
         (d.lastCall ? "last call " : "subscription date ") +
         quoted({d.text.data(), d.text.size()}));
  unlisted(f.badDateCount, f.badDates.size());
  line("names with control bytes: " + count(f.controlNameCount));
  for (const CheckFindings::ControlName& c : f.controlNames)
    line("  record " + std::to_string(c.record) + ": " + quoted(trimmed(c.name)));
  unlisted(f.controlNameCount, f.controlNames.size());

  const std::int64_t problems = f.Problems();
  line(problems == 0 ? "result: clean" : "result: " + Plural(problems, "problem"));
  return out;
}

}  // namespace vx::cli
