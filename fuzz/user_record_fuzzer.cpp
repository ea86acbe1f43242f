// Any 128 bytes as a user record (a shorter input padded with blanks, a
// longer one cut): every decoder, every presentation text and the record's
// line of VX_DEL.TXT, with the invariants that hold for every record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "userfile/delimited_line.h"
#include "userfile/user_record.h"

namespace vx::fuzz {
namespace {

// Raw view that the decoders are compared with. The explicit width keeps NULs and blanks in the
// copy; nothing is bounds-checked, so offset + width must stay within the record.
std::string Bytes(const UserRecord& record, std::size_t offset, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()) + offset, width);
}

// Reads a word low byte first and as signed: bytes 44, 1 give 300, and 255, 255 give 65535 before
// the cast and -1 after it. It also reads offset + 1, so the record's last byte is no valid
// offset.
std::int16_t Signed(const UserRecord& record, std::size_t offset) {
  return static_cast<std::int16_t>(record.bytes[offset] | record.bytes[offset + 1] << 8);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasQuoteOrComma(std::string_view text) {
  return text.find_first_of("\",") != std::string_view::npos;
}

// MM-DD-YY: eight characters, digits around two dashes.
void CheckDate(const std::string& date) {
  Check(date.size() == 8, "FormatPackedDate is 8 characters");
  // The conditional splits the positions: 2 and 5 must be dashes, the other six digits. Only the
  // shape is tested, not whether the month or day exists.
  for (std::size_t i = 0; i < date.size(); ++i)
    Check(i == 2 || i == 5 ? date[i] == '-' : IsDigit(date[i]), "FormatPackedDate is NN-NN-NN");
}

// A trimmed text is the original without its trailing blanks only.
void CheckTrimmed(std::string_view text) {
  const std::string_view trimmed = TrimTrailingBlanks(text);
  Check(trimmed.size() <= text.size(), "TrimTrailingBlanks never grows");
  Check(text.compare(0, trimmed.size(), trimmed) == 0, "TrimTrailingBlanks keeps a prefix");
  Check(trimmed.empty() || trimmed.back() != ' ', "TrimTrailingBlanks leaves no blank at the end");
  // The search starts where the trimmed text ends, so it looks at the dropped part alone: for "AB
  // " it starts at 2 and finds only blanks. When nothing was dropped it starts at the end and
  // finds nothing.
  Check(text.find_first_not_of(' ', trimmed.size()) == std::string_view::npos,
        "TrimTrailingBlanks drops blanks only");
}

void CheckDecoders(const UserRecord& record) {
  Check(UserName(record) == Bytes(record, 0, UserNameWidth), "UserName is bytes 0-30");
  Check(Password(record) == Bytes(record, 31, PasswordWidth), "Password is bytes 31-45");
  Check(CityState(record) == Bytes(record, 62, CityStateWidth), "CityState is bytes 62-85");
  Check(LastCall(record) == Bytes(record, 105, LastCallWidth), "LastCall is bytes 105-118");
  Check(SecurityLevel(record) == Signed(record, 46), "SecurityLevel is the word at 46");
  Check(CallCount(record) == Signed(record, 48), "CallCount is the word at 48");
  Check(Margin(record) == Signed(record, 54), "Margin is the word at 54");
  Check(DownloadCount(record) == Signed(record, 122), "DownloadCount is the word at 122");
  Check(UploadCount(record) == Signed(record, 124), "UploadCount is the word at 124");
  // Both sides are compared as signed 16-bit values, so a word with bit 15 set, such as 0x8000, is
  // -32768 on each.
  Check(static_cast<std::int16_t>(PreferenceFlags(record)) == Signed(record, 56),
        "PreferenceFlags is the word at 56");
  // This byte is also the low half of CallCount. Bytes 67, 0 at 48 are a count of 67 and, 67 being
  // 'C', echo off.
  const std::uint8_t echo = record.bytes[48];
  Check(EchoOn(record) == (echo != 'I' && echo != 'C' && echo != 'R'), "EchoOn reads byte 48");
  // The cast is needed where char is signed: byte 200 would otherwise come back as -56 and never
  // equal the stored byte.
  Check(static_cast<std::uint8_t>(ProtocolLetter(record)) == record.bytes[52],
        "ProtocolLetter is byte 52");
  Check(GraphicsCode(record) == record.bytes[53], "GraphicsCode is byte 53");
  // Unlike the words above, the date has its high byte first, so Signed cannot serve as its
  // reference.
  const PackedDate date = SubscriptionDate(record);
  Check(date.high == record.bytes[58] && date.low == record.bytes[59],
        "SubscriptionDate is bytes 58-59, high first");
  // A flag's numeric value is its bit number. The shift binds tighter than the &, so the word is
  // shifted first and then cut to its lowest bit.
  for (PreferenceFlag flag : AllPreferenceFlags)
    Check(IsFlagSet(record, flag) == ((PreferenceFlags(record) >> static_cast<int>(flag) & 1) != 0),
          "IsFlagSet reads the flag's bit");
  // UserName comes untrimmed, so the literal carries its padding blanks. A level of 0 or below
  // also makes a record unlistable.
  Check(IsListable(record) ==
            (UserName(record) != "NEWUSER                        " && SecurityLevel(record) > 0),
        "IsListable");
  for (const std::string_view text : {UserName(record), CityState(record), LastCall(record)})
    CheckTrimmed(text);
}

void CheckPresentation(const UserRecord& record) {
  const char letter = ProtocolLetter(record);
  Check(ProtocolFormText(letter).size() == 10, "ProtocolFormText is 10 characters");
  Check(!ProtocolExportText(letter).empty(), "ProtocolExportText is not empty");
  const std::uint8_t graphics = GraphicsCode(record);
  Check(GraphicsFormText(graphics).size() == 6, "GraphicsFormText is 6 characters");
  const std::string_view graphicsExport = GraphicsExportText(graphics);
  Check(graphicsExport == "NONE" || graphicsExport == "ASCII" || graphicsExport == "COLOR",
        "GraphicsExportText is NONE, ASCII or COLOR");
  // Both states are formatted for each flag, whatever the record holds, so the texts are covered
  // even for bits that the input leaves clear.
  for (PreferenceFlag flag : AllPreferenceFlags)
    for (bool set : {false, true}) {
      Check(FlagFormText(flag, set).size() == 6, "FlagFormText is 6 characters");
      Check(!FlagExportText(flag, set).empty(), "FlagExportText is not empty");
      Check(FlagFormText(flag, set) != FlagFormText(flag, !set),
            "FlagFormText tells set from clear");
    }
  Check(EchoOnFormText(EchoOn(record)).size() == 6, "EchoOnFormText is 6 characters");
  CheckDate(FormatPackedDate(SubscriptionDate(record)));
  const std::int16_t margin = Margin(record);
  const std::int16_t shown = ShownMargin(margin);
  // A margin of 72 or less, negative ones included, must come out unchanged: 72 stays 72 and -5
  // stays -5.
  Check(shown <= 72 && (margin > 72 || shown == margin), "ShownMargin is min(margin, 72)");
}

// SetUserName changes bytes 0-30 only, and UserName reads back the text cut
// or padded to 31.
void CheckSetUserName(const UserRecord& record, std::string_view text) {
  // Works on a copy, so that the untouched record is there to compare the remaining bytes with.
  UserRecord changed = record;
  SetUserName(changed, text);
  // substr cuts a long text and takes a short one whole; the resize then pads it. "AB" becomes AB
  // and 29 blanks, and an empty text becomes 31 blanks.
  std::string expected(text.substr(0, UserNameWidth));
  expected.resize(UserNameWidth, ' ');
  Check(UserName(changed) == expected, "SetUserName cuts or pads to 31");
  for (std::size_t i = UserNameWidth; i < record.bytes.size(); ++i)
    Check(changed.bytes[i] == record.bytes[i], "SetUserName changes no other byte");
}

void CheckExportLine(const UserRecord& record) {
  const std::string line = DelimitedLine(record);
  // The size test must come first: on a shorter line, size() - 2 would wrap round and compare
  // would throw.
  Check(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0,
        "the export line ends with CR LF");
  OutputBuffer appended;
  // Text already in the buffer shows whether the call appends or overwrites.
  appended.Append("prefix");
  AppendDelimitedLine(appended, record);
  Check(appended.View() == "prefix" + line, "AppendDelimitedLine appends DelimitedLine");

  const std::string name(TrimTrailingBlanks(UserName(record)));
  const std::string city(TrimTrailingBlanks(CityState(record)));
  const std::string lastCall(LastCall(record));
  const std::string protocol = ProtocolExportText(ProtocolLetter(record));
  // A comma inside a text, as in "AUSTIN, TX", would split one item into two and shift those after
  // it, and a quote would fail the quoting check. Such records get only the checks above.
  if (HasQuoteOrComma(name) || HasQuoteOrComma(city) || HasQuoteOrComma(lastCall) ||
      HasQuoteOrComma(protocol))
    return;

  // Without quotes or commas in the texts, the line splits into its items.
  const std::string_view body(line.data(), line.size() - 2);
  std::vector<std::string> items;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = body.find(',', from);
    const std::string_view item =
        body.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    // The size test keeps front and back off an empty item, and stops a lone quote from counting
    // as both the opening and the closing one.
    Check(item.size() >= 2 && item.front() == '"' && item.back() == '"' &&
              item.substr(1, item.size() - 2).find('"') == std::string_view::npos,
          "every export item is one quoted text");
    items.emplace_back(item.substr(1, item.size() - 2));
    // The last item has no comma after it, so the loop ends only once that item has been checked
    // and stored.
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // Must precede the indexing below, since Check aborts on a wrong count. The messages number
  // items from 1, the indexes from 0.
  Check(items.size() == 24, "the export line has 24 items");
  Check(items[0] == name, "item 1 is the trimmed UserName");
  Check(items[1] == city, "item 2 is the trimmed CityState");
  Check(items[2].empty(), "item 3 (the password) is empty");
  Check(items[3] == lastCall, "item 4 is LastCall");
  Check(items[6] == FormatPackedDate(SubscriptionDate(record)), "item 7 is the date");
  Check(items[8] == GraphicsExportText(GraphicsCode(record)), "item 9 is the graphics text");
  Check(items[9] == protocol, "item 10 is the protocol text");
  // Margins 100, 0 and -5 are expected as " 72", " 0" and "-5".
  Check(items[11] == (ShownMargin(Margin(record)) < 0 ? "" : " ") +
                         std::to_string(ShownMargin(Margin(record))),
        "item 12 is the shown margin, a blank before 0 and above");
  Check(items[12] == EchoOnExportText(EchoOn(record)), "item 13 is EchoOn");
  for (std::size_t i = 0; i < AllPreferenceFlags.size(); ++i)
    Check(items[13 + i] ==
              FlagExportText(AllPreferenceFlags[i], IsFlagSet(record, AllPreferenceFlags[i])),
          "items 14-24 are the flags in bit order");
}

}  // namespace
}  // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vx;
  UserRecord record;
  // Filled before the copy, so a short input leaves blanks behind it. With an empty input each
  // word reads 32 + 32 * 256 = 8224, and the record passes as listable.
  record.bytes.fill(' ');
  for (std::size_t i = 0; i < size && i < record.bytes.size(); ++i) record.bytes[i] = data[i];

  fuzz::CheckDecoders(record);
  fuzz::CheckPresentation(record);
  // Any bytes past the record serve as a new name.
  const std::string_view tail =
      size > record.bytes.size()
          ? std::string_view(reinterpret_cast<const char*>(data) + record.bytes.size(),
                             size - record.bytes.size())
          : std::string_view();
  // An input of 130 bytes gives a name of two characters; one of 128 or fewer gives an empty name,
  // which tests the padding alone.
  fuzz::CheckSetUserName(record, tail);
  fuzz::CheckExportLine(record);
  return 0;
}
