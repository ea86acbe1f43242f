#include "userfile/user_fields.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/ascii.h"
#include "userfile/user_field_table.h"

namespace vx {

namespace field_table {

namespace {
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
}  // namespace

// Blanks (code 32) gone from both ends.
std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The integer right-aligned in `positions` (a minus sign takes one), or,
// when it does not fit, in full after a "%".
std::string Picture(long long value, int positions) {
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > positions) return "%" + digits;
  return Blanks(positions - static_cast<int>(digits.size())) + digits;
}

// The text between two blanks, as most form boxes show their value. Built
// from the front, never by putting a blank before a text already made:
// that insertion is what GCC 12's -Wrestrict takes, wrongly, for an
// overlapping copy in an optimised build.
std::string BetweenBlanks(std::string_view text) {
  std::string framed;
  framed.reserve(text.size() + 2);
  framed += ' ';
  framed += text;
  framed += ' ';
  return framed;
}

// The " #### " picture: a blank, four positions, a blank.
std::string Small(long long value) { return BetweenBlanks(Picture(value, 4)); }

// Blank or minus sign, the digits, a blank.
std::string Signed(int value) {
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

// The city and state with their trailing blanks gone: up to 22 characters
// are centred between two blanks in the 24-column box; 23 or 24 fill it
// as stored.
std::string CityFormText(const UserRecord& record) {
  const std::string_view stored = CityState(record);
  const std::string city(TrimTrailingBlanks(stored));
  if (city.size() < 23) return BetweenBlanks(city + Blanks(22 - static_cast<int>(city.size())));
  return std::string(stored);
}

namespace {
bool HasPassword(const UserRecord& record) {
  return Password(record).find_first_not_of(' ') != std::string::npos;
}
}  // namespace

// The password is never shown: a fixed mask when there is one, else
// nothing; the form's box and the export never hold its characters.
std::string PasswordFormText(const UserRecord& record) {
  if (!HasPassword(record)) return Blanks(PasswordWidth);
  std::string mask(" ********");
  mask += Blanks(6);
  return mask;
}
std::string PasswordPlainText(const UserRecord& record) {
  return HasPassword(record) ? std::string(8, '*') : std::string();
}

// The last call's date: its first 8 characters.
std::string LastCallDate(const UserRecord& record) {
  return std::string(LastCall(record).substr(0, 8));
}

std::string DateText(const UserRecord& record) {
  return FormatPackedDate(SubscriptionDate(record));
}

std::string UserNameFormText(const UserRecord& record) {
  return BetweenBlanks(AsciiUpper(UserName(record)));
}
std::string LastCallFormText(const UserRecord& record) {
  return BetweenBlanks(LastCallDate(record));
}
std::string DateFormText(const UserRecord& record) { return BetweenBlanks(DateText(record)); }
std::string SecurityLevelFormText(const UserRecord& record) {
  return Picture(SecurityLevel(record), 9) + " ";
}
std::string MarginFormText(const UserRecord& record) {
  return BetweenBlanks(Signed(ShownMarginOf(record)));
}

}  // namespace field_table

namespace {

using field_table::kFields;

// Entry i is field i, and the flags close the table in bit order.
constexpr bool InFieldOrder() {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (static_cast<std::size_t>(kFields[i].field) != i) return false;
  return true;
}
static_assert(InFieldOrder());
// The yes/no fields are EchoOn and the flags after it.
constexpr bool YesNoFromEchoOn() {
  for (const UserFieldEntry& entry : kFields)
    if ((entry.kind == FieldKind::YesNo) != (entry.field >= UserField::EchoOn)) return false;
  return true;
}
static_assert(YesNoFromEchoOn());
static_assert(kUserFieldCount - kFirstPreferenceFlagField == AllPreferenceFlags.size());

}  // namespace

const std::array<UserFieldEntry, kUserFieldCount>& UserFields() { return kFields; }

const UserFieldEntry& FieldEntry(UserField field) {
  return kFields[static_cast<std::size_t>(field)];
}

std::string ExportText(const UserFieldEntry& entry, const UserRecord& record) {
  char text[kLongestExportText];
  return std::string(text, entry.putExport(text, record));
}

std::span<const UserFieldEntry> PreferenceFlagFields() {
  return std::span<const UserFieldEntry>(kFields).subspan(kFirstPreferenceFlagField);
}

std::string RecordNumberFormText(std::int64_t recordNumber) {
  return field_table::Small(recordNumber);
}

std::string_view PlainLabel(const FormBox& box) {
  const std::size_t first = box.label.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return box.label.substr(first, box.label.find_last_not_of(' ') - first + 1);
}

const std::vector<FormSlot>& DetailFormBoxes() {
  static const std::vector<FormSlot> slots = [] {
    std::vector<FormSlot> all{{&kRecordNumberBox, nullptr}};
    for (const UserFieldEntry& entry : kFields) all.push_back({&entry.box, &entry});
    std::sort(all.begin(), all.end(), [](const FormSlot& a, const FormSlot& b) {
      return std::tie(a.box->row, a.box->first) < std::tie(b.box->row, b.box->first);
    });
    return all;
  }();
  return slots;
}

}  // namespace vx
