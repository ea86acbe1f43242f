// The user record's fields as the program presents them: one entry per
// field, in the order of the delimited export, with its name in vxutil's
// CSV and JSON, its item in VX_DEL.TXT, and its label, value box and text
// on the detail form. The export line, the detail form and vxutil's csv,
// json and show take their fields, order and labels from here, so that
// each is written once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "userfile/user_record.h"

namespace vx {

// The fields in the export's order; the preference flags last, in bit
// order.
enum class UserField : int {
  UserName,
  CityState,
  Password,
  LastCall,
  DownloadCount,
  UploadCount,
  SubscriptionDate,
  SecurityLevel,
  Graphics,
  Protocol,
  CallCount,
  Margin,
  EchoOn,
  PromptBell,
  Expert,
  Nulls,
  UpperOnly,
  LineFeeds,
  BulletCheck,
  ADownload,
  QuesAnswer,
  MailWaiting,
  HiLite,
  TurboKey,
};

inline constexpr std::size_t kUserFieldCount = 24;
// The preference flags are the table's last fields, in bit order.
inline constexpr std::size_t kFirstPreferenceFlagField =
    static_cast<std::size_t>(UserField::PromptBell);

// A value box of the detail form: its screen row, first and last column,
// and the label cell to its left as the form's frame writes it, blanks
// included (" Sec Level  ").
struct FormBox {
  int row = 0;
  int first = 0;
  int last = 0;
  std::string_view label;
};

// The most bytes a field's export text takes (the name, all 31 bytes).
inline constexpr std::size_t kLongestExportText = UserNameWidth;

// What a field's value is: a number, a yes/no setting (EchoOn and the
// preference flags, with `isSet`), or any other text.
enum class FieldKind { Text, Number, YesNo };

// One field. A number field has `number` and no `putExport`; every other
// field has `putExport` and `plainText` and no `number`.
struct UserFieldEntry {
  UserField field;
  FieldKind kind;
  std::string_view name;  // the CSV column and the JSON member
  FormBox box;            // where the detail form shows it
  // The value the export writes as a signed number (" 5", "-12") and csv
  // and show write in plain decimal.
  std::int16_t (*number)(const UserRecord&);
  // Writes the export's item text, which csv writes too, at `out` (at most
  // kLongestExportText bytes) and returns its end: straight into an
  // output, with nothing allocated.
  char* (*putExport)(char* out, const UserRecord&);
  // The value as the detail form's box shows it, blanks included.
  std::string (*formText)(const UserRecord&);
  // The value on one line without the box's blanks, as show writes it.
  std::string (*plainText)(const UserRecord&);
  // A yes/no field (EchoOn and the preference flags): its value; null for
  // the others.
  bool (*isSet)(const UserRecord&);
};

// Every field in the export's order: entry i is UserField i.
const std::array<UserFieldEntry, kUserFieldCount>& UserFields();

// The entry of one field.
const UserFieldEntry& FieldEntry(UserField field);

// A text field's export text as a text of its own (for the few places that
// keep it).
std::string ExportText(const UserFieldEntry& entry, const UserRecord& record);

// The entries of the PreferenceFlags bits, in bit order (the table's last
// eleven).
std::span<const UserFieldEntry> PreferenceFlagFields();

// The record number: the first column of the CSV and member of the JSON,
// and a box of the detail form, but not a field of the record.
inline constexpr std::string_view kRecordNumberName = "RecordNumber";
inline constexpr FormBox kRecordNumberBox{4, 64, 69, " Number "};

// The record number as its box shows it: " #### ".
std::string RecordNumberFormText(std::int64_t recordNumber);

// The label of a box without the blanks of its cell ("Sec Level").
std::string_view PlainLabel(const FormBox& box);

// One box of the detail form: a field's, or the record number's.
struct FormSlot {
  const FormBox* box;
  const UserFieldEntry* field;  // null for the record number
};

// The detail form's boxes in its reading order: row by row, left to right.
const std::vector<FormSlot>& DetailFormBoxes();

}  // namespace vx
