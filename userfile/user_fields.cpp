#include "userfile/user_fields.h"

#include <algorithm>
#include <tuple>

#include "platform/ascii.h"
#include "userfile/user_search.h"

namespace vx {

namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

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

// The " #### " picture: a blank, four positions, a blank.
std::string Small(long long value) { return " " + Picture(value, 4) + " "; }

// Blank or minus sign, the digits, a blank.
std::string Signed(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// The city and state with their trailing blanks gone: up to 22 characters
// are centred between two blanks in the 24-column box; 23 or 24 fill it
// as stored.
std::string CityFormText(const UserRecord& record) {
  const std::string stored = CityState(record);
  const std::string city = TrimTrailingBlanks(stored);
  if (city.size() < 23) return " " + city + Blanks(22 - static_cast<int>(city.size())) + " ";
  return stored;
}

bool HasPassword(const UserRecord& record) {
  return Password(record).find_first_not_of(' ') != std::string::npos;
}

// The password is never shown: a fixed mask when there is one, else
// nothing; the form's box and the export never hold its characters.
std::string PasswordFormText(const UserRecord& record) {
  return HasPassword(record) ? " " + std::string(8, '*') + Blanks(6) : Blanks(PasswordWidth);
}
std::string PasswordPlainText(const UserRecord& record) {
  return HasPassword(record) ? std::string(8, '*') : std::string();
}

// The last call's date: its first 8 characters.
std::string LastCallDate(const UserRecord& record) { return LastCall(record).substr(0, 8); }

std::string DateText(const UserRecord& record) {
  return FormatPackedDate(SubscriptionDate(record));
}

std::int16_t ShownMarginOf(const UserRecord& record) { return ShownMargin(Margin(record)); }

constexpr UserFieldEntry TextField(UserField field, std::string_view name, FormBox box,
                                   std::string (*exportText)(const UserRecord&),
                                   std::string (*formText)(const UserRecord&),
                                   std::string (*plainText)(const UserRecord&)) {
  return {field, name, box, nullptr, exportText, formText, plainText, nullptr};
}

constexpr UserFieldEntry NumberField(UserField field, std::string_view name, FormBox box,
                                     std::int16_t (*number)(const UserRecord&),
                                     std::string (*formText)(const UserRecord&)) {
  return {field, name, box, number, nullptr, formText, nullptr, nullptr};
}

template <PreferenceFlag F>
constexpr UserFieldEntry FlagField(UserField field, std::string_view name, FormBox box) {
  return {field,
          name,
          box,
          nullptr,
          [](const UserRecord& r) { return FlagExportText(F, IsFlagSet(r, F)); },
          [](const UserRecord& r) { return FlagFormText(F, IsFlagSet(r, F)); },
          [](const UserRecord& r) { return TrimBlanks(FlagFormText(F, IsFlagSet(r, F))); },
          [](const UserRecord& r) { return IsFlagSet(r, F); }};
}

using F = UserField;
using P = PreferenceFlag;
using R = const UserRecord&;

constexpr std::array<UserFieldEntry, kUserFieldCount> kFields = {{
    TextField(
        F::UserName, "UserName", {4, 21, 53, " Users Name "},
        [](R r) { return TrimTrailingBlanks(UserName(r)); },
        // The find tool shows the name it found in upper case.
        [](R r) { return " " + AsciiUpper(UserName(r)) + " "; },
        [](R r) { return TrimTrailingBlanks(UserName(r)); }),
    TextField(
        F::CityState, "CityState", {6, 21, 44, " City/State "},
        [](R r) { return TrimTrailingBlanks(CityState(r)); }, CityFormText,
        [](R r) { return TrimTrailingBlanks(CityState(r)); }),
    TextField(
        F::Password, "Password", {6, 55, 69, " Passwrd"},
        [](R) { return std::string(); },  // the export keeps its place, always empty
        PasswordFormText, PasswordPlainText),
    TextField(
        F::LastCall, "LastCall", {8, 44, 53, " Last Call "},
        [](R r) { return LastCall(r); },  // all 14 characters, trailing blanks too
        [](R r) { return " " + LastCallDate(r) + " "; },
        [](R r) { return TrimTrailingBlanks(LastCallDate(r)); }),
    NumberField(F::DownloadCount, "DownloadCount", {12, 21, 26, " Number DLs "}, DownloadCount,
                [](R r) { return Small(DownloadCount(r)); }),
    NumberField(F::UploadCount, "UploadCount", {12, 43, 48, " Number ULs   "}, UploadCount,
                [](R r) { return Small(UploadCount(r)); }),
    TextField(
        F::SubscriptionDate, "SubscriptionDate", {8, 21, 30, " Sub Date   "}, DateText,
        [](R r) { return " " + DateText(r) + " "; }, DateText),
    NumberField(F::SecurityLevel, "SecurityLevel", {10, 21, 30, " Sec Level  "}, SecurityLevel,
                [](R r) { return Picture(SecurityLevel(r), 9) + " "; }),
    TextField(
        F::Graphics, "Graphics", {10, 64, 69, " Graphic"},
        [](R r) { return GraphicsExportText(GraphicsCode(r)); },
        [](R r) { return GraphicsFormText(GraphicsCode(r)); },
        [](R r) { return TrimBlanks(GraphicsFormText(GraphicsCode(r))); }),
    TextField(
        F::Protocol, "Protocol", {10, 44, 53, " Protocol  "},
        [](R r) { return ProtocolExportText(ProtocolLetter(r)); },
        [](R r) { return ProtocolFormText(ProtocolLetter(r)); },
        [](R r) { return TrimBlanks(ProtocolFormText(ProtocolLetter(r))); }),
    NumberField(F::CallCount, "CallCount", {8, 64, 69, "  Calls "}, CallCount,
                [](R r) { return Small(CallCount(r)); }),
    // At most 72: 72 gives "  72  ", 5 "  5  ", -5 " -5  ".
    NumberField(F::Margin, "Margin", {18, 21, 26, " Margin     "}, ShownMarginOf,
                [](R r) { return " " + Signed(ShownMarginOf(r)) + " "; }),
    {F::EchoOn,
     "EchoOn",
     {14, 21, 26, " Echo On    "},
     nullptr,
     [](R r) { return EchoOnExportText(EchoOn(r)); },
     [](R r) { return EchoOnFormText(EchoOn(r)); },
     [](R r) { return TrimBlanks(EchoOnFormText(EchoOn(r))); },
     EchoOn},
    FlagField<P::PromptBell>(F::PromptBell, "PromptBell", {14, 43, 48, " Prompt Bell  "}),
    FlagField<P::Expert>(F::Expert, "Expert", {16, 21, 26, " Expert     "}),
    FlagField<P::Nulls>(F::Nulls, "Nulls", {20, 64, 69, " Nulls       "}),
    FlagField<P::UpperOnly>(F::UpperOnly, "UpperOnly", {14, 64, 69, " Upper/Lower "}),
    FlagField<P::LineFeeds>(F::LineFeeds, "LineFeeds", {16, 43, 48, " Line Feeds   "}),
    FlagField<P::BulletCheck>(F::BulletCheck, "BulletCheck", {12, 64, 69, " Bullet Check"}),
    FlagField<P::ADownload>(F::ADownload, "ADownload", {20, 43, 48, " A Download   "}),
    FlagField<P::QuesAnswer>(F::QuesAnswer, "QuesAnswer", {16, 64, 69, " Ques Answer "}),
    FlagField<P::MailWaiting>(F::MailWaiting, "MailWaiting", {18, 43, 48, " Mail Waiting "}),
    FlagField<P::HiLite>(F::HiLite, "HiLite", {20, 21, 26, " HiLite     "}),
    FlagField<P::TurboKey>(F::TurboKey, "TurboKey", {18, 64, 69, " TurboKey    "}),
}};

// Entry i is field i, and the flags close the table in bit order.
constexpr bool InFieldOrder() {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (static_cast<std::size_t>(kFields[i].field) != i) return false;
  return true;
}
static_assert(InFieldOrder());
constexpr std::size_t kFirstFlag = static_cast<std::size_t>(UserField::PromptBell);
static_assert(kUserFieldCount - kFirstFlag == AllPreferenceFlags.size());

}  // namespace

const std::array<UserFieldEntry, kUserFieldCount>& UserFields() { return kFields; }

const UserFieldEntry& FieldEntry(UserField field) {
  return kFields[static_cast<std::size_t>(field)];
}

std::span<const UserFieldEntry> PreferenceFlagFields() {
  return std::span<const UserFieldEntry>(kFields).subspan(kFirstFlag);
}

std::string RecordNumberFormText(std::int64_t recordNumber) { return Small(recordNumber); }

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
