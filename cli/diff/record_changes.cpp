#include "cli/diff/record_changes.h"

#include <cstring>
#include <string_view>

#include "cli/record_filter.h"

namespace vx::cli {

namespace {

std::string_view StoredBytes(const UserRecord& record, std::size_t offset, std::size_t width) {
  return {reinterpret_cast<const char*>(record.bytes.data()) + offset, width};
}

bool FieldDiffers(const UserFieldEntry& entry, const UserRecord& before, const UserRecord& after) {
  switch (entry.field) {
    case UserField::Password:
      return Password(before) != Password(after);
    case UserField::SubscriptionDate:
      return StoredBytes(before, field_offset::SubscriptionDate, 2) !=
             StoredBytes(after, field_offset::SubscriptionDate, 2);
    case UserField::Margin:
      return Margin(before) != Margin(after);
    default:
      break;
  }
  switch (entry.kind) {
    case FieldKind::Number:
      return entry.number(before) != entry.number(after);
    case FieldKind::YesNo:
      return entry.isSet(before) != entry.isSet(after);
    case FieldKind::Text:
      break;
  }
  return ExportText(entry, before) != ExportText(entry, after);
}

}  // namespace

SlotChange CompareSlot(const UserRecord& before, const UserRecord& after, ChangedFields& changed) {
  changed.count = 0;
  // Most slots of a night are the same bytes.
  if (std::memcmp(before.bytes.data(), after.bytes.data(), UserRecordSize) == 0)
    return SlotChange::Same;
  if (UserName(before) != UserName(after)) return SlotChange::Replaced;
  for (const UserFieldEntry& entry : UserFields())
    if (entry.field != UserField::UserName && FieldDiffers(entry, before, after))
      changed.fields[changed.count++] = entry.field;
  return changed.count == 0 ? SlotChange::Same : SlotChange::Changed;
}

bool CanGoBack(UserField field) {
  return field == UserField::CallCount || field == UserField::UploadCount ||
         field == UserField::DownloadCount || field == UserField::LastCall;
}

std::optional<int> LastCallDay(const UserRecord& record) {
  return ParseCallDate(LastCall(record).substr(0, 8));
}

bool WentBack(UserField field, const UserRecord& before, const UserRecord& after) {
  if (field != UserField::LastCall) {
    if (!CanGoBack(field)) return false;
    const UserFieldEntry& entry = FieldEntry(field);
    return entry.number(after) < entry.number(before);
  }
  const std::optional<int> was = LastCallDay(before), now = LastCallDay(after);
  if (!was || !now) return false;
  if (*now != *was) return *now < *was;
  // The same day: the time after the date, as the board writes it
  // (" HH:MM"), orders as its bytes.
  return LastCall(after).substr(8) < LastCall(before).substr(8);
}

}  // namespace vx::cli
