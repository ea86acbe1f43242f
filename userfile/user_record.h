// One caller slot of the board's user file: a fixed 128-byte record, decoded
// field by field at fixed offsets. Text is code page 437, blank-padded on the
// right, with no terminator; integers are 16-bit two's complement, low byte
// first. Bytes that no function here reads are carried along untouched.
// The presentation texts of the coded fields live here once, for the detail
// form and for the delimited export. Nothing here allocates on the way to
// an output: text fields are views into the record, and the export's texts
// are views of fixed texts or written straight into the caller's buffer.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vx {

inline constexpr int UserRecordSize = 128;
inline constexpr int UserNameWidth = 31;
inline constexpr int PasswordWidth = 15;
inline constexpr int CityStateWidth = 24;
inline constexpr int LastCallWidth = 14;

// A plain 128-byte value, exactly as stored in the file. Kept on a 64-byte
// boundary, so that a record is two whole cache lines: a walk over a
// large table in another order than the file's fetches two lines a
// record, not three.
struct alignas(64) UserRecord {
  std::array<std::uint8_t, UserRecordSize> bytes{};
};
static_assert(sizeof(UserRecord) == UserRecordSize);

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

// Where each field lies in the record, in bytes from its start.
namespace field_offset {
inline constexpr std::size_t UserName = 0;
inline constexpr std::size_t Password = 31;
inline constexpr std::size_t SecurityLevel = 46;
inline constexpr std::size_t CallCount = 48;
inline constexpr std::size_t EchoOn = 48;  // the low half of CallCount
inline constexpr std::size_t ProtocolLetter = 52;
inline constexpr std::size_t GraphicsCode = 53;
inline constexpr std::size_t Margin = 54;
inline constexpr std::size_t PreferenceFlags = 56;
inline constexpr std::size_t SubscriptionDate = 58;
inline constexpr std::size_t CityState = 62;
inline constexpr std::size_t LastCall = 105;
inline constexpr std::size_t DownloadCount = 122;
inline constexpr std::size_t UploadCount = 124;
}  // namespace field_offset

// The field accessors are defined here, so that a loop over many records
// decodes them without a call.

namespace record_bytes {
inline std::string_view Text(const UserRecord& record, std::size_t offset, int width) {
  return {reinterpret_cast<const char*>(record.bytes.data()) + offset,
          static_cast<std::size_t>(width)};
}
inline std::uint16_t Word(const UserRecord& record, std::size_t offset) {
  return static_cast<std::uint16_t>(record.bytes[offset] | record.bytes[offset + 1] << 8);
}
// Two's complement: the conversion to a signed type is modular in C++20.
inline std::int16_t SignedWord(const UserRecord& record, std::size_t offset) {
  return static_cast<std::int16_t>(Word(record, offset));
}
}  // namespace record_bytes

// The text fields are views into the record: good while it lives and
// unchanged.

// The 31 bytes at offset 0, trailing blanks included.
inline std::string_view UserName(const UserRecord& record) {
  return record_bytes::Text(record, field_offset::UserName, UserNameWidth);
}
// The 15 bytes at offset 31, trailing blanks included.
inline std::string_view Password(const UserRecord& record) {
  return record_bytes::Text(record, field_offset::Password, PasswordWidth);
}
// The signed 16-bit value at offset 46.
inline std::int16_t SecurityLevel(const UserRecord& record) {
  return record_bytes::SignedWord(record, field_offset::SecurityLevel);
}
// The signed 16-bit value at offset 48.
inline std::int16_t CallCount(const UserRecord& record) {
  return record_bytes::SignedWord(record, field_offset::CallCount);
}
// False when byte 48 (the low half of CallCount) is 'I', 'C' or 'R'; true
// otherwise. The board stores its echo setting in the same byte as the
// low half of the call count, so the two overlap; only these three
// upper-case codes turn it off.
inline bool EchoOn(const UserRecord& record) {
  const std::uint8_t code = record.bytes[field_offset::EchoOn];
  return code != 'I' && code != 'C' && code != 'R';
}
// The character at offset 52, as stored.
inline char ProtocolLetter(const UserRecord& record) {
  return static_cast<char>(record.bytes[field_offset::ProtocolLetter]);
}
// The byte at offset 53, as stored (0 to 255).
inline std::uint8_t GraphicsCode(const UserRecord& record) {
  return record.bytes[field_offset::GraphicsCode];
}
// The signed 16-bit value at offset 54, as stored.
inline std::int16_t Margin(const UserRecord& record) {
  return record_bytes::SignedWord(record, field_offset::Margin);
}
// The 16-bit bit set at offset 56; bit 0 is the low bit of byte 56.
inline std::uint16_t PreferenceFlags(const UserRecord& record) {
  return record_bytes::Word(record, field_offset::PreferenceFlags);
}
// True when the flag's bit of PreferenceFlags is set.
inline bool IsFlagSet(const UserRecord& record, PreferenceFlag flag) {
  return (PreferenceFlags(record) >> static_cast<int>(flag) & 1) != 0;
}
// The two bytes at offset 58, high byte first.
inline PackedDate SubscriptionDate(const UserRecord& record) {
  return {record.bytes[field_offset::SubscriptionDate],
          record.bytes[field_offset::SubscriptionDate + 1]};
}
// The 24 bytes at offset 62, trailing blanks included.
inline std::string_view CityState(const UserRecord& record) {
  return record_bytes::Text(record, field_offset::CityState, CityStateWidth);
}
// The 14 bytes at offset 105, trailing blanks included.
inline std::string_view LastCall(const UserRecord& record) {
  return record_bytes::Text(record, field_offset::LastCall, LastCallWidth);
}
// The signed 16-bit value at offset 122.
inline std::int16_t DownloadCount(const UserRecord& record) {
  return record_bytes::SignedWord(record, field_offset::DownloadCount);
}
// The signed 16-bit value at offset 124.
inline std::int16_t UploadCount(const UserRecord& record) {
  return record_bytes::SignedWord(record, field_offset::UploadCount);
}

// Replaces UserName with text cut to 31 characters or padded with blanks;
// no other byte of the record changes.
void SetUserName(UserRecord& record, std::string_view text);

// The text without its trailing blanks (code 32 only; NUL and others stay):
// a view of the same bytes, shorter. Eight bytes at a time from the end: a
// word of blanks XORed with blanks is 0, and the highest byte that is not
// tells where the text ends.
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  std::size_t n = text.size();
  if constexpr (std::endian::native == std::endian::little) {
    while (n >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + n - 8, 8);
      word ^= kBlanks;
      if (word != 0)
        return text.substr(0, n - 8 + static_cast<std::size_t>(71 - std::countl_zero(word)) / 8);
      n -= 8;
    }
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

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
inline constexpr int kPackedDateLength = 8;
// Writes the date's 8 characters at `out`; returns the end. The 16-bit
// value is, from the top bit down, 7 bits of years since 1980, 4 bits of
// month and 5 bits of day; nothing is range-checked. Each part is its last
// two decimal digits, a leading "0" for one digit.
inline char* PutPackedDate(char* out, PackedDate date) {
  const int year = 1980 + (date.high >> 1);
  const int month = (date.high & 1) * 8 + (date.low >> 5);
  const int day = date.low & 31;
  const int parts[3] = {month, day, year % 100};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) *out++ = '-';
    *out++ = static_cast<char>('0' + parts[i] / 10);
    *out++ = static_cast<char>('0' + parts[i] % 10);
  }
  return out;
}

// "NEWUSER" and 24 blanks: the slot the board keeps for its next caller.
inline constexpr std::string_view kNewUserPlaceholder = "NEWUSER                        ";

// True when UserName is exactly "NEWUSER" and 24 blanks (all 31 bytes):
// the slot a board keeps for its next caller.
bool IsNewUserPlaceholder(const UserRecord& record);

// False for the exact 31-byte "NEWUSER" placeholder and for a SecurityLevel
// of 0 or below; true otherwise. All 31 bytes are compared: "NEWUSER"
// padded with anything else is a caller.
inline bool IsListable(const UserRecord& record) {
  if (SecurityLevel(record) <= 0) return false;
  // Most names differ from it in their first eight bytes already.
  std::uint64_t head, placeholder;
  std::memcpy(&head, record.bytes.data() + field_offset::UserName, 8);
  std::memcpy(&placeholder, kNewUserPlaceholder.data(), 8);
  return head != placeholder || !IsNewUserPlaceholder(record);
}

// The protocol's 10-character detail-form text ("  Zmodem  ", " q  (Unk) ").
std::string ProtocolFormText(char letter);
// The protocol's export text ("Zmodem", "q (Unk)").
std::string ProtocolExportText(char letter);
// The same written at `out` (at most 7 bytes); returns the end.
char* PutProtocolExportText(char* out, char letter);
// The graphics mode's detail-form text (" None ", " ASCII", " Color").
std::string GraphicsFormText(std::uint8_t code);
// The graphics mode's export text ("NONE", "ASCII", "COLOR"): by the
// byte's value modulo 3.
inline std::string_view GraphicsExportText(std::uint8_t code) {
  constexpr std::string_view kTexts[3] = {"NONE", "ASCII", "COLOR"};
  return kTexts[code % 3];
}
// The flag's detail-form text for its bit set or clear ("  ON  ", " OFF  ", ...).
std::string FlagFormText(PreferenceFlag flag, bool set);
// The flag's export text for its bit set or clear ("T"/"F", "UPPER"/"BOTH").
inline std::string_view FlagExportText(PreferenceFlag flag, bool set) {
  if (flag == PreferenceFlag::UpperOnly) return set ? "UPPER" : "BOTH";
  return set ? "T" : "F";
}
// EchoOn on the detail form: " YES  " or "  NO  ".
std::string EchoOnFormText(bool on);
// EchoOn in the export: "T" or "F".
inline std::string_view EchoOnExportText(bool on) { return on ? "T" : "F"; }
// The margin as shown on the form and in the export: min(stored, 72).
inline std::int16_t ShownMargin(std::int16_t margin) { return margin < 72 ? margin : 72; }

}  // namespace vx
