/*
 * Checks the table behind UserFields() against expectations written out by hand: its order, which
 * accessors an entry carries, and how the entries are laid out as boxes on the detail form. The
 * table's order ties these together, since a field's enum value doubles as its index and the
 * yes/no fields are picked out by position. The last tests join the boxes to the texts produced
 * from a record, so changing a box's bounds or a formatter alone makes them fail.
 */
#include "userfile/user_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {
namespace {

TEST(UserFields, TheTableHoldsEveryFieldOnceInTheExportsOrder) {
  const std::vector<std::string_view> names = {
      "UserName",    "CityState",        "Password",      "LastCall",    "DownloadCount",
      "UploadCount", "SubscriptionDate", "SecurityLevel", "Graphics",    "Protocol",
      "CallCount",   "Margin",           "EchoOn",        "PromptBell",  "Expert",
      "Nulls",       "UpperOnly",        "LineFeeds",     "BulletCheck", "ADownload",
      "QuesAnswer",  "MailWaiting",      "HiLite",        "TurboKey"};
  // Stops the test on a mismatch, because the loop below indexes both sequences with the same i.
  ASSERT_EQ(UserFields().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(UserFields()[i].name, names[i]) << i;
    EXPECT_EQ(static_cast<std::size_t>(UserFields()[i].field), i) << names[i];
    // Compares addresses, so FieldEntry must return the table's own element and not an equal copy.
    EXPECT_EQ(&FieldEntry(static_cast<UserField>(i)), &UserFields()[i]) << names[i];
  }
}

// Code that handles an entry can test a pointer instead of its kind: number is set just for the
// five numeric fields, putExport and plainText just for the others, and isSet just for yes/no
// fields. formText must be there for both sorts.
TEST(UserFields, EachFieldIsANumberOrATextAndTheYesNoFieldsHaveTheirValue) {
  const std::set<UserField> numbers = {UserField::DownloadCount, UserField::UploadCount,
                                       UserField::SecurityLevel, UserField::CallCount,
                                       UserField::Margin};
  for (const UserFieldEntry& entry : UserFields()) {
    const bool number = numbers.count(entry.field) > 0;
    EXPECT_EQ(entry.number != nullptr, number) << entry.name;
    EXPECT_EQ(entry.kind == FieldKind::Number, number) << entry.name;
    EXPECT_EQ(entry.kind == FieldKind::YesNo, entry.isSet != nullptr) << entry.name;
    EXPECT_EQ(entry.putExport != nullptr, !number) << entry.name;
    EXPECT_EQ(entry.plainText != nullptr, !number) << entry.name;
    EXPECT_NE(entry.formText, nullptr) << entry.name;
    // Relies on enum order: EchoOn has index 12, and the entries from there to the end, 12 to 23,
    // must be yes/no fields. A text field added after EchoOn would fail here.
    const bool yesNo = entry.field >= UserField::EchoOn;
    EXPECT_EQ(entry.isSet != nullptr, yesNo) << entry.name;
  }
}

TEST(UserFields, ThePreferenceFlagsCloseTheTableInBitOrder) {
  const auto flags = PreferenceFlagFields();
  ASSERT_EQ(flags.size(), AllPreferenceFlags.size());
  UserRecord record;
  for (std::size_t k = 0; k < flags.size(); ++k) {
    // Only this flag's bit set: only this entry reads it as set.
    const int bit = static_cast<int>(AllPreferenceFlags[k]);
    // The flags form a 16-bit word with its low byte first. Bit 9 gives 512, so byte 56 becomes 0
    // and byte 57 becomes 2. Writing both bytes in each round also clears the bit of the round
    // before.
    record.bytes[56] = static_cast<std::uint8_t>((1 << bit) & 0xFF);
    record.bytes[57] = static_cast<std::uint8_t>((1 << bit) >> 8);
    for (std::size_t j = 0; j < flags.size(); ++j)
      EXPECT_EQ(flags[j].isSet(record), j == k) << flags[j].name << " with bit " << bit;
  }
}

TEST(UserFields, TheDetailFormReadsRowByRowLeftToRight) {
  const std::vector<std::pair<std::string_view, int>> labels = {
      {"Users Name", 4},    {"Number", 4},      {"City/State", 6},   {"Passwrd", 6},
      {"Sub Date", 8},      {"Last Call", 8},   {"Calls", 8},        {"Sec Level", 10},
      {"Protocol", 10},     {"Graphic", 10},    {"Number DLs", 12},  {"Number ULs", 12},
      {"Bullet Check", 12}, {"Echo On", 14},    {"Prompt Bell", 14}, {"Upper/Lower", 14},
      {"Expert", 16},       {"Line Feeds", 16}, {"Ques Answer", 16}, {"Margin", 18},
      {"Mail Waiting", 18}, {"TurboKey", 18},   {"HiLite", 20},      {"A Download", 20},
      {"Nulls", 20}};
  // There are 25 slots for 24 fields, the extra one being the record number, which has no table
  // entry and so carries a null field pointer.
  const std::vector<FormSlot>& slots = DetailFormBoxes();
  ASSERT_EQ(slots.size(), labels.size());
  std::set<const UserFieldEntry*> seen;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(PlainLabel(*slots[i].box), labels[i].first) << i;
    EXPECT_EQ(slots[i].box->row, labels[i].second) << labels[i].first;
    if (slots[i].field) {
      EXPECT_EQ(slots[i].box, &slots[i].field->box);
      seen.insert(slots[i].field);
    } else {
      EXPECT_EQ(slots[i].box, &kRecordNumberBox);
    }
    // Each box ends before the next one on its row begins, behind its label.
    if (i > 0 && slots[i - 1].box->row == slots[i].box->row) {
      // The gap must hold the next box's label and at least one column more. If a box ends at
      // column 30 and the next label has 8 characters, 30 + 1 + 8 = 39, so the next box may start
      // at 40 at the earliest.
      EXPECT_LT(slots[i - 1].box->last + 1 + static_cast<int>(slots[i].box->label.size()),
                slots[i].box->first)
          << labels[i].first;
    }
  }
  // The set drops repeats, so a field placed in two boxes cannot make up for one that has none.
  EXPECT_EQ(seen.size(), UserFields().size()) << "every field has a box";
}

// A record as the board keeps them: every form text fills its box exactly.
TEST(UserFields, FormTextsFillTheirBoxes) {
  UserRecord record;
  SetUserName(record, "JOHN DOE");
  for (int i = 31; i < 46; ++i) record.bytes[i] = 'X';  // a password
  record.bytes[46] = 10;                                // security level
  record.bytes[48] = 57;                                // calls
  record.bytes[52] = 'Z';
  record.bytes[54] = 80;  // margin, shown as 72
  // Blanks the 24 bytes of the city and, below, the 14 bytes of the last call.
  for (int i = 62; i < 86; ++i) record.bytes[i] = ' ';
  for (int i = 105; i < 119; ++i) record.bytes[i] = ' ';
  record.bytes[122] = 12;
  record.bytes[124] = 3;
  // first and last are both inside the box, hence the + 1: columns 10 to 14 hold five characters.
  for (const UserFieldEntry& entry : UserFields())
    EXPECT_EQ(entry.formText(record).size(),
              static_cast<std::size_t>(entry.box.last - entry.box.first + 1))
        << entry.name;
  EXPECT_EQ(RecordNumberFormText(7).size(),
            static_cast<std::size_t>(kRecordNumberBox.last - kRecordNumberBox.first + 1));
}

}  // namespace
}  // namespace vx
