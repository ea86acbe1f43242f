// The field table itself, for the units that walk it field by field at
// compile time, so that a line of every field is written without a call
// per field (the delimited export's line). Everyone else reads it through
// userfile/user_fields.h.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "userfile/output_buffer.h"
#include "userfile/user_fields.h"
#include "userfile/user_record.h"

namespace vx::field_table {

// The texts of the detail form and of vxutil's show (user_fields.cpp).

// Blanks (code 32) gone from both ends.
std::string TrimBlanks(std::string_view text);
// The integer right-aligned in `positions` (a minus sign takes one), or,
// when it does not fit, in full after a "%".
std::string Picture(long long value, int positions);
// The " #### " picture: a blank, four positions, a blank.
std::string Small(long long value);
// Blank or minus sign, the digits, a blank.
std::string Signed(int value);
// The city and state with their trailing blanks gone: up to 22 characters
// are centred between two blanks in the 24-column box; 23 or 24 fill it
// as stored.
std::string CityFormText(const UserRecord& record);
// The password is never shown: a fixed mask when there is one, else
// nothing; the form's box and the export never hold its characters.
std::string PasswordFormText(const UserRecord& record);
std::string PasswordPlainText(const UserRecord& record);
// The last call's date: its first 8 characters.
std::string LastCallDate(const UserRecord& record);
std::string DateText(const UserRecord& record);
// The find tool shows the name it found in upper case.
std::string UserNameFormText(const UserRecord& record);
std::string LastCallFormText(const UserRecord& record);
std::string DateFormText(const UserRecord& record);
std::string SecurityLevelFormText(const UserRecord& record);
// At most 72: 72 gives "  72  ", 5 "  5  ", -5 " -5  ".
std::string MarginFormText(const UserRecord& record);

// The export's texts, written straight at `out`; each returns the end.

inline std::int16_t ShownMarginOf(const UserRecord& record) { return ShownMargin(Margin(record)); }

// A text of at most 16 bytes.
inline char* Put(char* out, std::string_view text) { return PutShort(out, text); }

// A yes/no field's export text, the word for `on` of its two. When both
// are one letter (every one's but UpperOnly's) the letter is chosen rather
// than the word, so that writing it takes no branch.
inline char* PutYesNo(char* out, std::string_view set, std::string_view clear, bool on) {
  if (set.size() == 1 && clear.size() == 1) {
    *out = on ? set[0] : clear[0];
    return out + 1;
  }
  return Put(out, on ? set : clear);
}

// A text field of the record without its trailing blanks: the whole field
// copied at once, then the end moved back over the blanks.
inline char* PutTrimmed(char* out, std::string_view field) {
  std::memcpy(out, field.data(), field.size());
  return out + TrimTrailingBlanks(field).size();
}

constexpr UserFieldEntry TextField(UserField field, std::string_view name, FormBox box,
                                   char* (*putExport)(char*, const UserRecord&),
                                   std::string (*formText)(const UserRecord&),
                                   std::string (*plainText)(const UserRecord&)) {
  return {field, FieldKind::Text, name, box, nullptr, putExport, formText, plainText, nullptr};
}

constexpr UserFieldEntry NumberField(UserField field, std::string_view name, FormBox box,
                                     std::int16_t (*number)(const UserRecord&),
                                     std::string (*formText)(const UserRecord&)) {
  return {field, FieldKind::Number, name, box, number, nullptr, formText, nullptr, nullptr};
}

template <PreferenceFlag F>
constexpr UserFieldEntry FlagField(UserField field, std::string_view name, FormBox box) {
  return {field,
          FieldKind::YesNo,
          name,
          box,
          nullptr,
          [](char* out, const UserRecord& r) {
            return PutYesNo(out, FlagExportText(F, true), FlagExportText(F, false),
                            IsFlagSet(r, F));
          },
          [](const UserRecord& r) { return FlagFormText(F, IsFlagSet(r, F)); },
          [](const UserRecord& r) { return TrimBlanks(FlagFormText(F, IsFlagSet(r, F))); },
          [](const UserRecord& r) { return IsFlagSet(r, F); }};
}

using F = UserField;
using P = PreferenceFlag;
using R = const UserRecord&;
using O = char*;

inline constexpr std::array<UserFieldEntry, kUserFieldCount> kFields = {{
    TextField(
        F::UserName, "UserName", {4, 21, 53, " Users Name "},
        [](O out, R r) { return PutTrimmed(out, UserName(r)); }, UserNameFormText,
        [](R r) { return std::string(TrimTrailingBlanks(UserName(r))); }),
    TextField(
        F::CityState, "CityState", {6, 21, 44, " City/State "},
        [](O out, R r) { return PutTrimmed(out, CityState(r)); }, CityFormText,
        [](R r) { return std::string(TrimTrailingBlanks(CityState(r))); }),
    TextField(
        F::Password, "Password", {6, 55, 69, " Passwrd"},
        [](O out, R) { return out; },  // the export keeps its place, always empty
        PasswordFormText, PasswordPlainText),
    TextField(
        F::LastCall, "LastCall", {8, 44, 53, " Last Call "},
        [](O out, R r) { return Put(out, LastCall(r)); },  // all 14 characters, blanks too
        LastCallFormText, [](R r) { return std::string(TrimTrailingBlanks(LastCallDate(r))); }),
    NumberField(F::DownloadCount, "DownloadCount", {12, 21, 26, " Number DLs "}, DownloadCount,
                [](R r) { return Small(DownloadCount(r)); }),
    NumberField(F::UploadCount, "UploadCount", {12, 43, 48, " Number ULs   "}, UploadCount,
                [](R r) { return Small(UploadCount(r)); }),
    TextField(
        F::SubscriptionDate, "SubscriptionDate", {8, 21, 30, " Sub Date   "},
        [](O out, R r) { return PutPackedDate(out, SubscriptionDate(r)); }, DateFormText, DateText),
    NumberField(F::SecurityLevel, "SecurityLevel", {10, 21, 30, " Sec Level  "}, SecurityLevel,
                SecurityLevelFormText),
    TextField(
        F::Graphics, "Graphics", {10, 64, 69, " Graphic"},
        [](O out, R r) { return Put(out, GraphicsExportText(GraphicsCode(r))); },
        [](R r) { return GraphicsFormText(GraphicsCode(r)); },
        [](R r) { return TrimBlanks(GraphicsFormText(GraphicsCode(r))); }),
    TextField(
        F::Protocol, "Protocol", {10, 44, 53, " Protocol  "},
        [](O out, R r) { return PutProtocolExportText(out, ProtocolLetter(r)); },
        [](R r) { return ProtocolFormText(ProtocolLetter(r)); },
        [](R r) { return TrimBlanks(ProtocolFormText(ProtocolLetter(r))); }),
    NumberField(F::CallCount, "CallCount", {8, 64, 69, "  Calls "}, CallCount,
                [](R r) { return Small(CallCount(r)); }),
    NumberField(F::Margin, "Margin", {18, 21, 26, " Margin     "}, ShownMarginOf, MarginFormText),
    {F::EchoOn,
     FieldKind::YesNo,
     "EchoOn",
     {14, 21, 26, " Echo On    "},
     nullptr,
     [](O out, R r) {
       return PutYesNo(out, EchoOnExportText(true), EchoOnExportText(false), EchoOn(r));
     },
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

}  // namespace vx::field_table
