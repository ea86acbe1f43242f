// One caller slot of the board's user file: a fixed 128-byte record, decoded
// field by field at fixed offsets. Text is code page 437, blank-padded on the
// right, with no terminator; integers are 16-bit two's complement, low byte
// first. Bytes that no function here reads are carried along untouched.
// The presentation texts of the coded fields live here once, for the detail
// form and for the delimited export.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

inline constexpr int UserRecordSize = 128;
inline constexpr int UserNameWidth = 31;
inline constexpr int PasswordWidth = 15;
inline constexpr int CityStateWidth = 24;
inline constexpr int LastCallWidth = 14;

// A plain 128-byte value, exactly as stored in the file.
struct UserRecord {
  std::array<std::uint8_t, UserRecordSize> bytes{};
};

// The bit numbers of PreferenceFlags; bits 6 and 12 to 15 have no name.
enum class PreferenceFlag : int {
  PromptBell = 0,
  Expert = 1,
  Nulls = 2,
  UpperOnly = 3,
  LineFeeds = 4,
  BulletCheck = 5,
  ADownload = 7,
  QuesAnswer = 8,
  MailWaiting = 9,
  HiLite = 10,
  TurboKey = 11,
};

// Every named preference flag, in bit order.
inline constexpr std::array<PreferenceFlag, 11> AllPreferenceFlags = {
    PreferenceFlag::PromptBell, PreferenceFlag::Expert,     PreferenceFlag::Nulls,
    PreferenceFlag::UpperOnly,  PreferenceFlag::LineFeeds,  PreferenceFlag::BulletCheck,
    PreferenceFlag::ADownload,  PreferenceFlag::QuesAnswer, PreferenceFlag::MailWaiting,
    PreferenceFlag::HiLite,     PreferenceFlag::TurboKey,
};

// A subscription date as stored: high is the byte at the lower offset.
struct PackedDate {
  std::uint8_t high = 0;
  std::uint8_t low = 0;
};

// The 31 bytes at offset 0, trailing blanks included.
std::string UserName(const UserRecord& record);
// The 15 bytes at offset 31, trailing blanks included.
std::string Password(const UserRecord& record);
// The signed 16-bit value at offset 46.
std::int16_t SecurityLevel(const UserRecord& record);
// The signed 16-bit value at offset 48.
std::int16_t CallCount(const UserRecord& record);
// False when byte 48 (the low half of CallCount) is 'I', 'C' or 'R'; true otherwise.
bool EchoOn(const UserRecord& record);
// The character at offset 52, as stored.
char ProtocolLetter(const UserRecord& record);
// The byte at offset 53, as stored (0 to 255).
std::uint8_t GraphicsCode(const UserRecord& record);
// The signed 16-bit value at offset 54, as stored.
std::int16_t Margin(const UserRecord& record);
// The 16-bit bit set at offset 56; bit 0 is the low bit of byte 56.
std::uint16_t PreferenceFlags(const UserRecord& record);
// True when the flag's bit of PreferenceFlags is set.
bool IsFlagSet(const UserRecord& record, PreferenceFlag flag);
// The two bytes at offset 58, high byte first.
PackedDate SubscriptionDate(const UserRecord& record);
// The 24 bytes at offset 62, trailing blanks included.
std::string CityState(const UserRecord& record);
// The 14 bytes at offset 105, trailing blanks included.
std::string LastCall(const UserRecord& record);
// The signed 16-bit value at offset 122.
std::int16_t DownloadCount(const UserRecord& record);
// The signed 16-bit value at offset 124.
std::int16_t UploadCount(const UserRecord& record);

// Replaces UserName with text cut to 31 characters or padded with blanks;
// no other byte of the record changes.
void SetUserName(UserRecord& record, std::string_view text);

// The text without its trailing blanks (code 32 only; NUL and others stay).
std::string TrimTrailingBlanks(std::string text);

// A packed date's fields: the year (1980 plus the stored count of years),
// the month and the day, as stored: nothing is range-checked.
struct DateFields {
  int year = 0;
  int month = 0;
  int day = 0;
};
DateFields UnpackDate(PackedDate date);

// Exactly 8 characters MM-DD-YY; out-of-range months and days as they come.
std::string FormatPackedDate(std::uint8_t high, std::uint8_t low);
// The same, for a date as decoded by SubscriptionDate.
std::string FormatPackedDate(PackedDate date);

// True when UserName is exactly "NEWUSER" and 24 blanks (all 31 bytes):
// the slot a board keeps for its next caller.
bool IsNewUserPlaceholder(const UserRecord& record);

// False for the exact 31-byte "NEWUSER" placeholder and for a SecurityLevel
// of 0 or below; true otherwise.
bool IsListable(const UserRecord& record);

// The protocol's 10-character detail-form text ("  Zmodem  ", " q  (Unk) ").
std::string ProtocolFormText(char letter);
// The protocol's export text ("Zmodem", "q (Unk)").
std::string ProtocolExportText(char letter);
// The graphics mode's detail-form text (" None ", " ASCII", " Color").
std::string GraphicsFormText(std::uint8_t code);
// The graphics mode's export text ("NONE", "ASCII", "COLOR").
std::string GraphicsExportText(std::uint8_t code);
// The flag's detail-form text for its bit set or clear ("  ON  ", " OFF  ", ...).
std::string FlagFormText(PreferenceFlag flag, bool set);
// The flag's export text for its bit set or clear ("T"/"F", "UPPER"/"BOTH").
std::string FlagExportText(PreferenceFlag flag, bool set);
// EchoOn on the detail form: " YES  " or "  NO  ".
std::string EchoOnFormText(bool on);
// EchoOn in the export: "T" or "F".
std::string EchoOnExportText(bool on);
// The margin as shown on the form and in the export: min(stored, 72).
std::int16_t ShownMargin(std::int16_t margin);

}  // namespace vx
