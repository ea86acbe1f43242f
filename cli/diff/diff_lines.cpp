#include "cli/diff/diff_lines.h"

#include <optional>
#include <string_view>

#include "cli/record_filter.h"
#include "cli/text_encoding.h"
#include "userfile/user_fields.h"

namespace vx::cli {

namespace {

// The columns of the table: the record number, then the name.
constexpr std::size_t kRecordColumns = 7;

std::string_view ShownName(const UserRecord& record) {
  return TrimTrailingBlanks(UserName(record));
}

// A text field's value as the diff shows it: its export text without
// trailing blanks (the last call's all 14 characters before that).
std::string TextValue(const UserFieldEntry& entry, const UserRecord& record) {
  return std::string(TrimTrailingBlanks(ExportText(entry, record)));
}

// A number field's value: as stored, the margin too (the form and the
// export show at most 72).
long long NumberValue(const UserFieldEntry& entry, const UserRecord& record) {
  if (entry.field == UserField::Margin) return Margin(record);
  return entry.number(record);
}

// ---- the table ----

void AppendQuoted(std::string& out, std::string_view cp437) {
  out += '"';
  AppendText(out, cp437, TextForm::Screen);
  out += '"';
}

void AppendTableValue(std::string& out, const UserFieldEntry& entry, const UserRecord& record) {
  switch (entry.kind) {
    case FieldKind::Number:
      out += std::to_string(NumberValue(entry, record));
      return;
    case FieldKind::YesNo:
      out += entry.plainText(record);  // YES, NO, ON, OFF, UPPER, BOTH
      return;
    case FieldKind::Text:
      AppendQuoted(out, TextValue(entry, record));
      return;
  }
}

std::string TableStart(std::int64_t record, const UserRecord& named) {
  std::string line = std::to_string(record);
  if (line.size() < kRecordColumns) line.insert(0, kRecordColumns - line.size(), ' ');
  line += "  ";
  const std::string_view name = ShownName(named);
  AppendText(line, name, TextForm::Screen);  // one column a byte
  line.append(UserNameWidth - name.size() + 2, ' ');
  return line;
}

void AppendTableLines(OutputBuffer& out, const SlotDiff& slot) {
  const UserRecord& named = slot.after ? *slot.after : *slot.before;
  switch (slot.difference) {
    case SlotDifference::Added:
      out.Append(TableStart(slot.record, named) + "added\n");
      return;
    case SlotDifference::Removed:
      out.Append(TableStart(slot.record, named) + "removed\n");
      return;
    case SlotDifference::Replaced: {
      std::string line = TableStart(slot.record, named) + "replaced, was ";
      AppendQuoted(line, ShownName(*slot.before));
      out.Append(line + "\n");
      return;
    }
    case SlotDifference::Changed:
      break;
  }
  const std::string start = TableStart(slot.record, named);
  for (std::size_t i = 0; i < slot.fields->count; ++i) {
    const UserFieldEntry& entry = FieldEntry(slot.fields->fields[i]);
    std::string line = start;
    line += entry.name;
    line += ": ";
    if (entry.field == UserField::Password) {
      line += "changed";
    } else {
      AppendTableValue(line, entry, *slot.before);
      line += " -> ";
      AppendTableValue(line, entry, *slot.after);
      if (WentBack(entry.field, *slot.before, *slot.after))
        line += entry.field == UserField::LastCall ? ", moved back" : ", went back";
    }
    out.Append(line + "\n");
  }
}

// ---- JSON ----

void AppendKey(std::string& out, std::string_view key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void AppendDay(std::string& out, std::optional<int> day) {
  if (!day) {
    out += "null";
    return;
  }
  out += '"';
  out += IsoDate(*day);
  out += '"';
}

// The day a date field names, if a real one.
std::optional<int> DayOf(UserField field, const UserRecord& record) {
  return field == UserField::LastCall ? LastCallDay(record)
                                      : PackedDateDay(SubscriptionDate(record));
}

void AppendJsonValue(std::string& out, const UserFieldEntry& entry, const UserRecord& record) {
  switch (entry.kind) {
    case FieldKind::Number:
      out += std::to_string(NumberValue(entry, record));
      return;
    case FieldKind::YesNo:
      out += entry.isSet(record) ? "true" : "false";
      return;
    case FieldKind::Text:
      break;
  }
  if (entry.field == UserField::LastCall || entry.field == UserField::SubscriptionDate)
    AppendDay(out, DayOf(entry.field, record));
  else
    AppendJsonString(out, TextValue(entry, record));
}

std::string JsonStart(const SlotDiff& slot, std::string_view change) {
  const UserRecord& named = slot.after ? *slot.after : *slot.before;
  std::string line = "{\"Record\":" + std::to_string(slot.record);
  AppendKey(line, "UserName");
  AppendJsonString(line, ShownName(named));
  AppendKey(line, "Change");
  line += '"';
  line += change;
  line += '"';
  return line;
}

void AppendJsonLines(OutputBuffer& out, const SlotDiff& slot) {
  switch (slot.difference) {
    case SlotDifference::Added:
      out.Append(JsonStart(slot, "added") + "}\n");
      return;
    case SlotDifference::Removed:
      out.Append(JsonStart(slot, "removed") + "}\n");
      return;
    case SlotDifference::Replaced: {
      std::string line = JsonStart(slot, "replaced");
      AppendKey(line, "Old");
      AppendJsonString(line, ShownName(*slot.before));
      AppendKey(line, "New");
      AppendJsonString(line, ShownName(*slot.after));
      out.Append(line + "}\n");
      return;
    }
    case SlotDifference::Changed:
      break;
  }
  const std::string start = JsonStart(slot, "changed");
  for (std::size_t i = 0; i < slot.fields->count; ++i) {
    const UserFieldEntry& entry = FieldEntry(slot.fields->fields[i]);
    std::string line = start;
    AppendKey(line, "Field");
    line += '"';
    line += entry.name;
    line += '"';
    if (entry.field != UserField::Password) {
      AppendKey(line, "Old");
      AppendJsonValue(line, entry, *slot.before);
      AppendKey(line, "New");
      AppendJsonValue(line, entry, *slot.after);
      if (entry.field == UserField::LastCall || entry.field == UserField::SubscriptionDate) {
        AppendKey(line, "OldText");
        AppendJsonString(line, TextValue(entry, *slot.before));
        AppendKey(line, "NewText");
        AppendJsonString(line, TextValue(entry, *slot.after));
      }
      if (CanGoBack(entry.field)) {
        AppendKey(line, "WentBack");
        line += WentBack(entry.field, *slot.before, *slot.after) ? "true" : "false";
      }
    }
    out.Append(line + "}\n");
  }
}

std::string Counted(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void DiffTally::Count(const SlotDiff& slot) {
  switch (slot.difference) {
    case SlotDifference::Added:
      ++added;
      return;
    case SlotDifference::Removed:
      ++removed;
      return;
    case SlotDifference::Replaced:
      ++replaced;
      return;
    case SlotDifference::Changed:
      ++changedRecords;
      changedFields += static_cast<std::int64_t>(slot.fields->count);
      return;
  }
}

void AppendSlotDiff(OutputBuffer& out, DiffForm form, const SlotDiff& slot) {
  if (form == DiffForm::Json)
    AppendJsonLines(out, slot);
  else
    AppendTableLines(out, slot);
}

std::string DiffSummary(const DiffTally& tally) {
  return "summary: " + Counted(tally.changedRecords, "record", "records") + " changed (" +
         Counted(tally.changedFields, "field", "fields") + "), " + std::to_string(tally.added) +
         " added, " + std::to_string(tally.removed) + " removed, " +
         std::to_string(tally.replaced) + " replaced\n";
}

}  // namespace vx::cli
