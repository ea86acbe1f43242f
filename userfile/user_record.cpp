#include "userfile/user_record.h"

#include <algorithm>
#include <cstddef>

#include "platform/ascii.h"

namespace vx {
namespace {

// Field offsets within the record.
constexpr std::size_t UserNameAt = 0;
constexpr std::size_t PasswordAt = 31;
constexpr std::size_t SecurityLevelAt = 46;
constexpr std::size_t CallCountAt = 48;
constexpr std::size_t EchoOnAt = 48;  // the low half of CallCount
constexpr std::size_t ProtocolLetterAt = 52;
constexpr std::size_t GraphicsCodeAt = 53;
constexpr std::size_t MarginAt = 54;
constexpr std::size_t PreferenceFlagsAt = 56;
constexpr std::size_t SubscriptionDateAt = 58;
constexpr std::size_t CityStateAt = 62;
constexpr std::size_t LastCallAt = 105;
constexpr std::size_t DownloadCountAt = 122;
constexpr std::size_t UploadCountAt = 124;

// "NEWUSER" and 24 blanks: the slot the board keeps for its next caller.
constexpr std::string_view NewUserPlaceholder = "NEWUSER                        ";
static_assert(NewUserPlaceholder.size() == UserNameWidth);

std::string Text(const UserRecord& record, std::size_t offset, int width) {
  const auto first = record.bytes.begin() + static_cast<std::ptrdiff_t>(offset);
  return std::string(first, first + width);
}

std::uint16_t Word(const UserRecord& record, std::size_t offset) {
  return static_cast<std::uint16_t>(record.bytes[offset] | record.bytes[offset + 1] << 8);
}

// Two's complement: the conversion to a signed type is modular in C++20.
std::int16_t SignedWord(const UserRecord& record, std::size_t offset) {
  return static_cast<std::int16_t>(Word(record, offset));
}

// At least two digits, with a leading "0" for one.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string UserName(const UserRecord& record) { return Text(record, UserNameAt, UserNameWidth); }
std::string Password(const UserRecord& record) { return Text(record, PasswordAt, PasswordWidth); }
std::int16_t SecurityLevel(const UserRecord& record) { return SignedWord(record, SecurityLevelAt); }
std::int16_t CallCount(const UserRecord& record) { return SignedWord(record, CallCountAt); }

// The board stores its echo setting in the same byte as the low half of the
// call count, so the two overlap; only these three upper-case codes turn it off.
bool EchoOn(const UserRecord& record) {
  const std::uint8_t code = record.bytes[EchoOnAt];
  return code != 'I' && code != 'C' && code != 'R';
}

char ProtocolLetter(const UserRecord& record) {
  return static_cast<char>(record.bytes[ProtocolLetterAt]);
}
std::uint8_t GraphicsCode(const UserRecord& record) { return record.bytes[GraphicsCodeAt]; }
std::int16_t Margin(const UserRecord& record) { return SignedWord(record, MarginAt); }
std::uint16_t PreferenceFlags(const UserRecord& record) { return Word(record, PreferenceFlagsAt); }
bool IsFlagSet(const UserRecord& record, PreferenceFlag flag) {
  return (PreferenceFlags(record) >> static_cast<int>(flag) & 1) != 0;
}
PackedDate SubscriptionDate(const UserRecord& record) {
  return {record.bytes[SubscriptionDateAt], record.bytes[SubscriptionDateAt + 1]};
}
std::string CityState(const UserRecord& record) {
  return Text(record, CityStateAt, CityStateWidth);
}
std::string LastCall(const UserRecord& record) { return Text(record, LastCallAt, LastCallWidth); }
std::int16_t DownloadCount(const UserRecord& record) { return SignedWord(record, DownloadCountAt); }
std::int16_t UploadCount(const UserRecord& record) { return SignedWord(record, UploadCountAt); }

void SetUserName(UserRecord& record, std::string_view text) {
  for (int i = 0; i < UserNameWidth; ++i) {
    const std::size_t at = UserNameAt + static_cast<std::size_t>(i);
    record.bytes[at] =
        i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
  }
}

std::string TrimTrailingBlanks(std::string text) {
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// The 16-bit value is, from the top bit down, 7 bits of years since 1980,
// 4 bits of month and 5 bits of day; nothing is range-checked.
DateFields UnpackDate(PackedDate date) {
  return {1980 + (date.high >> 1), (date.high & 1) * 8 + (date.low >> 5), date.low & 31};
}

std::string FormatPackedDate(std::uint8_t high, std::uint8_t low) {
  const DateFields date = UnpackDate({high, low});
  return TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + TwoDigits(date.year % 100);
}
std::string FormatPackedDate(PackedDate date) { return FormatPackedDate(date.high, date.low); }

// All 31 bytes are compared: "NEWUSER" padded with anything else is a caller.
bool IsNewUserPlaceholder(const UserRecord& record) {
  return std::equal(NewUserPlaceholder.begin(), NewUserPlaceholder.end(),
                    record.bytes.begin() + UserNameAt);
}

bool IsListable(const UserRecord& record) {
  return !IsNewUserPlaceholder(record) && SecurityLevel(record) > 0;
}

namespace {

struct ProtocolTexts {
  char letter;
  const char* exportText;
  const char* formText;  // always 10 characters
};

constexpr std::array<ProtocolTexts, 8> Protocols = {{
    {'A', "ASCII", "   ASCII  "},
    {'C', "CRCXmod", " CRC Xmod "},
    {'K', "Kermit", "  Kermit  "},
    {'N', "None", "   None   "},
    {'W', "WindowX", " Window X "},
    {'Y', "Ymodem", "  Ymodem  "},
    {'X', "Xmodem", "  Xmodem  "},
    {'Z', "Zmodem", "  Zmodem  "},
}};

const ProtocolTexts* FindProtocol(char letter) {
  const char upper = AsciiUpper(letter);
  for (const ProtocolTexts& protocol : Protocols)
    if (protocol.letter == upper) return &protocol;
  return nullptr;
}

// Indexed by the graphics byte modulo 3.
constexpr std::array<const char*, 3> GraphicsExport = {"NONE", "ASCII", "COLOR"};
constexpr std::array<const char*, 3> GraphicsForm = {" None ", " ASCII", " Color"};

// The three ways a flag reads on the form; UpperOnly has its own.
enum class FormStyle { OnOff, YesNo, UpperBoth };

FormStyle StyleOf(PreferenceFlag flag) {
  switch (flag) {
    case PreferenceFlag::PromptBell:
    case PreferenceFlag::Nulls:
    case PreferenceFlag::HiLite:
    case PreferenceFlag::TurboKey:
      return FormStyle::OnOff;
    case PreferenceFlag::UpperOnly:
      return FormStyle::UpperBoth;
    default:
      return FormStyle::YesNo;
  }
}

}  // namespace

// An unknown letter shows as stored, not upper-cased, so the operator sees
// exactly the byte the board wrote.
std::string ProtocolFormText(char letter) {
  if (const ProtocolTexts* protocol = FindProtocol(letter)) return protocol->formText;
  return std::string(1, ' ') + letter + "  (Unk) ";
}
std::string ProtocolExportText(char letter) {
  if (const ProtocolTexts* protocol = FindProtocol(letter)) return protocol->exportText;
  return std::string(1, letter) + " (Unk)";
}

std::string GraphicsFormText(std::uint8_t code) { return GraphicsForm[code % 3]; }
std::string GraphicsExportText(std::uint8_t code) { return GraphicsExport[code % 3]; }

std::string FlagFormText(PreferenceFlag flag, bool set) {
  switch (StyleOf(flag)) {
    case FormStyle::OnOff:
      return set ? "  ON  " : " OFF  ";
    case FormStyle::UpperBoth:
      return set ? " UPPER" : " BOTH ";
    case FormStyle::YesNo:
      break;
  }
  return set ? " YES  " : "  NO  ";
}

std::string FlagExportText(PreferenceFlag flag, bool set) {
  if (flag == PreferenceFlag::UpperOnly) return set ? "UPPER" : "BOTH";
  return set ? "T" : "F";
}

std::string EchoOnFormText(bool on) { return on ? " YES  " : "  NO  "; }
std::string EchoOnExportText(bool on) { return on ? "T" : "F"; }

std::int16_t ShownMargin(std::int16_t margin) { return std::min<std::int16_t>(margin, 72); }

}  // namespace vx
