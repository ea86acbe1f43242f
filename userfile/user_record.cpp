#include "userfile/user_record.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/ascii.h"
#include "userfile/output_buffer.h"

namespace vx {
namespace {

static_assert(kNewUserPlaceholder.size() == UserNameWidth);

}  // namespace

void SetUserName(UserRecord& record, std::string_view text) {
  for (int i = 0; i < UserNameWidth; ++i) {
    const std::size_t at = field_offset::UserName + static_cast<std::size_t>(i);
    record.bytes[at] =
        i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
  }
}

// The 16-bit value is, from the top bit down, 7 bits of years since 1980,
// 4 bits of month and 5 bits of day; nothing is range-checked.
DateFields UnpackDate(PackedDate date) {
  return {1980 + (date.high >> 1), (date.high & 1) * 8 + (date.low >> 5), date.low & 31};
}

std::string FormatPackedDate(std::uint8_t high, std::uint8_t low) {
  char text[kPackedDateLength];
  return std::string(text, PutPackedDate(text, {high, low}));
}
std::string FormatPackedDate(PackedDate date) { return FormatPackedDate(date.high, date.low); }

// All 31 bytes are compared: "NEWUSER" padded with anything else is a caller.
bool IsNewUserPlaceholder(const UserRecord& record) {
  return UserName(record) == kNewUserPlaceholder;
}

namespace {

struct ProtocolTexts {
  char letter;
  std::string_view exportText;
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

// For every byte, 1 + its entry in Protocols, or 0 when it names none:
// one look-up per record instead of a search.
constexpr std::array<std::uint8_t, 256> ProtocolOfByte = [] {
  std::array<std::uint8_t, 256> table{};
  for (int code = 0; code < 256; ++code)
    for (std::size_t i = 0; i < Protocols.size(); ++i)
      if (Protocols[i].letter == AsciiUpper(static_cast<char>(code)))
        table[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(i + 1);
  return table;
}();

const ProtocolTexts* FindProtocol(char letter) {
  const std::uint8_t entry = ProtocolOfByte[static_cast<std::uint8_t>(letter)];
  return entry == 0 ? nullptr : &Protocols[entry - 1u];
}

// Indexed by the graphics byte modulo 3, as the export's texts are.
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
char* PutProtocolExportText(char* out, char letter) {
  if (const ProtocolTexts* protocol = FindProtocol(letter))
    return PutShort(out, protocol->exportText);
  *out++ = letter;
  return PutShort(out, " (Unk)");
}
std::string ProtocolExportText(char letter) {
  char text[8];
  return std::string(text, PutProtocolExportText(text, letter));
}

std::string GraphicsFormText(std::uint8_t code) { return GraphicsForm[code % 3]; }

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

std::string EchoOnFormText(bool on) { return on ? " YES  " : "  NO  "; }

}  // namespace vx
