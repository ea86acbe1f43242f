/*
 * Pins down how the fields of a 128-byte user record are decoded and put into words. Records are
 * filled by PutText and PutWord, or by CountingRecord, whose bytes tell their own offset, so a
 * decoder that reads the wrong place or byte order gives a wrong value. The earlier tests settle
 * where fields lie, the later ones how values turn into export and form texts, and the last two
 * run decoders and texts together on whole records. The tests share helpers but no state.
 */
#include "userfile/user_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace vx {
namespace {

using namespace std::string_literals;

// Records are built byte by byte here, independently of the decoders.
void PutText(UserRecord& record, std::size_t offset, std::string_view text) {
  // Offset plus length must stay within 128. Bytes behind a shorter text keep their old value, so
  // any blank padding has to be part of the text.
  for (std::size_t i = 0; i < text.size(); ++i)
    record.bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
}

void PutWord(UserRecord& record, std::size_t offset, std::uint16_t value) {
  record.bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record.bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Byte i holds i + 1, so every field decodes to a value unique to its offset.
UserRecord CountingRecord() {
  UserRecord record;
  // The last byte, at 127, holds 128, so no value wraps round or occurs twice.
  for (std::size_t i = 0; i < record.bytes.size(); ++i)
    record.bytes[i] = static_cast<std::uint8_t>(i + 1);
  return record;
}

std::string CountingText(int offset, int width) {
  std::string text;
  // Mirrors CountingRecord: the 15-byte field at offset 31 is expected to run from code 32 to code
  // 46.
  for (int i = 0; i < width; ++i) text += static_cast<char>(offset + i + 1);
  return text;
}

TEST(UserRecord, IsAPlain128ByteValue) {
  // Records lie back to back in a user file, so the size must be exactly 128. Many tests here set
  // a few bytes of a new record and rely on the rest being zero.
  EXPECT_EQ(sizeof(UserRecord), 128u);
  EXPECT_EQ(UserRecord{}.bytes, (std::array<std::uint8_t, 128>{}));
}

TEST(UserRecord, TextFieldsAreTheirFullWidthAtTheirOffset) {
  const UserRecord record = CountingRecord();
  struct Case {
    std::string_view (*field)(const UserRecord&);
    int offset;
    int width;
  };
  const Case cases[] = {
      {UserName, 0, 31}, {Password, 31, 15}, {CityState, 62, 24}, {LastCall, 105, 14}};
  for (const Case& c : cases)
    EXPECT_EQ(c.field(record), CountingText(c.offset, c.width)) << c.offset;
}

TEST(UserRecord, TextFieldsKeepTrailingBlanksAndEveryByte) {
  UserRecord record;
  record.bytes.fill(' ');
  // The s suffix makes a std::string that keeps the NUL and what follows; a plain literal turned
  // into a string_view would end after JOHN.
  PutText(record, 0, " JOHN\0DOE"s);
  PutText(record, 62, "\xE1X, IL");
  EXPECT_EQ(UserName(record), " JOHN\0DOE"s + std::string(22, ' '));
  EXPECT_EQ(CityState(record), "\xE1X, IL" + std::string(18, ' '));
  EXPECT_EQ(Password(record), std::string(15, ' '));
}

TEST(UserRecord, IntegersAreSignedLowByteFirstAtTheirOffset) {
  const UserRecord counting = CountingRecord();
  struct Field {
    std::int16_t (*decode)(const UserRecord&);
    std::size_t offset;
  };
  const Field fields[] = {
      {SecurityLevel, 46}, {CallCount, 48}, {Margin, 54}, {DownloadCount, 122}, {UploadCount, 124}};
  // For the level at offset 46 the counting record gives 47 | 48 << 8 = 12335. Its high bytes are
  // all below 128, so the sign is tested by the table that follows: 0xFFFB is 65531 - 65536 = -5.
  for (const Field& f : fields) {
    // Bytes offset+1 and offset+2 of the counting record, low one first.
    const int expected = static_cast<int>(f.offset + 1) | static_cast<int>(f.offset + 2) << 8;
    EXPECT_EQ(f.decode(counting), static_cast<std::int16_t>(expected)) << f.offset;

    const struct {
      std::uint16_t stored;
      int value;
    } values[] = {{0, 0},           {57, 57},     {0x0100, 256}, {0x7FFF, 32767},
                  {0x8000, -32768}, {0xFFFF, -1}, {0xFFFB, -5},  {0x8300, -32000}};
    for (const auto& v : values) {
      UserRecord record;
      PutWord(record, f.offset, v.stored);
      EXPECT_EQ(f.decode(record), v.value) << f.offset << " " << v.stored;
    }
  }
}

TEST(UserRecord, ByteFieldsAndBitSetAtTheirOffset) {
  const UserRecord record = CountingRecord();
  // Expected numbers are offset plus one. The flag word joins bytes 56 and 57 low byte first,
  // whereas the date has its high byte in front, at 58.
  EXPECT_EQ(ProtocolLetter(record), 53);
  EXPECT_EQ(GraphicsCode(record), 54);
  EXPECT_EQ(PreferenceFlags(record), 57 | 58 << 8);
  EXPECT_EQ(SubscriptionDate(record).high, 59);
  EXPECT_EQ(SubscriptionDate(record).low, 60);

  UserRecord high;
  high.bytes[52] = 0xE1;
  high.bytes[53] = 0xFF;
  // char may be signed, in which case 0xE1 comes back as -31; the cast makes the comparison hold
  // either way.
  EXPECT_EQ(static_cast<std::uint8_t>(ProtocolLetter(high)), 0xE1);
  EXPECT_EQ(GraphicsCode(high), 255);
}

// Byte 48 doubles as the low half of CallCount; only three upper-case codes
// turn echo off, whatever byte 49 holds.
TEST(UserRecord, EchoOnComesFromByte48) {
  const struct {
    std::uint16_t callCount;
    bool echoOn;
  } cases[] = {
      {73, false}, {'C', false},   {'R', false}, {0x0149, false}, {0xFF52, false},
      {'i', true}, {'c', true},    {'r', true},  {0, true},       {57, true},
      {'J', true}, {0x4900, true}, {255, true},  {'H', true},
  };
  for (const auto& c : cases) {
    UserRecord record;
    PutWord(record, 48, c.callCount);
    EXPECT_EQ(EchoOn(record), c.echoOn) << c.callCount;
  }
  // The same byte serves both readings: a count of 73 calls also means echo off, so storing a call
  // count can change what EchoOn returns.
  UserRecord record;
  PutWord(record, 48, 73);
  EXPECT_EQ(CallCount(record), 73);
}

TEST(UserRecord, SubscriptionDateIsHighByteFirst) {
  UserRecord record;
  // The 16 bits hold 7 for the year from 1980, 4 for the month and 5 for the day. 0x1B >> 1 is 13,
  // so 1993; its lowest bit and the top three of 0x2F give month 9, and the low five give day 15.
  record.bytes[58] = 0x1B;
  record.bytes[59] = 0x2F;
  EXPECT_EQ(FormatPackedDate(SubscriptionDate(record)), "09-15-93");
  // Swapped bytes still make a plausible date, so a decoder with the wrong byte order would be
  // betrayed by nothing but the exact text.
  std::swap(record.bytes[58], record.bytes[59]);
  EXPECT_EQ(FormatPackedDate(SubscriptionDate(record)), "08-27-03");
}

TEST(UserRecord, FormatPackedDate) {
  // Month and day are printed as their bits stand, with no check against the calendar: 0x1B and
  // 0xA0 give month 8 + 5 = 13 and day 0. The year keeps two digits, so 1980 + 127 = 2107 ends in
  // 07.
  const struct {
    std::uint8_t high;
    std::uint8_t low;
    const char* text;
  } cases[] = {
      {0x00, 0x00, "00-00-80"},  // all zero: the earliest year, month and day 0
      {0x1B, 0x2F, "09-15-93"}, {0x28, 0x21, "01-01-00"},  // 2000
      {0x1B, 0xA0, "13-00-93"},                            // month 13, day 0, as they come
      {0x1B, 0xC5, "14-05-93"}, {0x1B, 0xFF, "15-31-93"},
      {0x1A, 0xE0, "07-00-93"},                            // high bit of the month clear
      {0x1F, 0x9F, "12-31-95"}, {0x32, 0x22, "01-02-05"},  // 2005
      {0x3F, 0x00, "08-00-11"}, {0xFE, 0x3F, "01-31-07"},  // 2107
      {0xFF, 0xFF, "15-31-07"},                            // every bit set
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPackedDate(c.high, c.low), c.text) << int{c.high} << " " << int{c.low};
}

TEST(UserRecord, FormatPackedDateCoversYears1980To2107) {
  for (int high = 0; high <= 255; ++high) {
    // The lowest bit of the high byte belongs to the month, so two neighbouring values share a
    // year: 0x26 and 0x27 both halve to 19, which is 1999.
    const int year = 1980 + high / 2;
    const std::string expectedYear = (year % 100 < 10 ? "0" : "") + std::to_string(year % 100);
    for (int low : {0x00, 0x21, 0xFF}) {
      const std::string text =
          FormatPackedDate(static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low));
      ASSERT_EQ(text.size(), 8u) << high << " " << low;
      EXPECT_EQ(text.substr(6), expectedYear) << high;
      EXPECT_EQ(text[2], '-');
      EXPECT_EQ(text[5], '-');
    }
  }
  EXPECT_EQ(FormatPackedDate(0x26, 0x21).substr(6), "99");  // 1999
  EXPECT_EQ(FormatPackedDate(0x28, 0x21).substr(6), "00");  // 2000
}

TEST(UserRecord, ProtocolTexts) {
  // Known letters match in either case. The other rows probe codes that are no known letter, such
  // as { directly after z, and the NUL rows need the s suffix because a plain literal would end
  // there.
  const struct {
    char letter;
    std::string exportText;
    std::string formText;
  } cases[] = {
      {'A', "ASCII", "   ASCII  "},
      {'a', "ASCII", "   ASCII  "},
      {'C', "CRCXmod", " CRC Xmod "},
      {'c', "CRCXmod", " CRC Xmod "},
      {'K', "Kermit", "  Kermit  "},
      {'k', "Kermit", "  Kermit  "},
      {'N', "None", "   None   "},
      {'n', "None", "   None   "},
      {'W', "WindowX", " Window X "},
      {'w', "WindowX", " Window X "},
      {'Y', "Ymodem", "  Ymodem  "},
      {'y', "Ymodem", "  Ymodem  "},
      {'X', "Xmodem", "  Xmodem  "},
      {'x', "Xmodem", "  Xmodem  "},
      {'Z', "Zmodem", "  Zmodem  "},
      {'z', "Zmodem", "  Zmodem  "},
      // Unknown: the stored character, never upper-cased.
      {'q', "q (Unk)", " q  (Unk) "},
      {'Q', "Q (Unk)", " Q  (Unk) "},
      {'\0', "\0 (Unk)"s, " \0  (Unk) "s},
      {' ', "  (Unk)", "    (Unk) "},
      {'1', "1 (Unk)", " 1  (Unk) "},
      {'{', "{ (Unk)", " {  (Unk) "},
      {'\xFA', "\xFA (Unk)", " \xFA  (Unk) "},  // code 250 (0x7A + 0x80) is no letter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProtocolExportText(c.letter), c.exportText) << int{c.letter};
    EXPECT_EQ(ProtocolFormText(c.letter), c.formText) << int{c.letter};
  }
  // The form text must be 10 characters wide for any byte a record may hold. An unknown letter
  // gets there with a blank, the character itself and eight more.
  for (int code = 0; code <= 255; ++code)
    EXPECT_EQ(ProtocolFormText(static_cast<char>(code)).size(), 10u) << code;
}

TEST(UserRecord, GraphicsTextsTakeTheByteModulo3) {
  // The byte counts as unsigned: 253 is 3 x 84 + 1 and gives ASCII, where a signed reading, -3,
  // would give NONE.
  const struct {
    std::uint8_t code;
    const char* exportText;
    const char* formText;
  } cases[] = {
      {0, "NONE", " None "},    {1, "ASCII", " ASCII"},  {2, "COLOR", " Color"},
      {3, "NONE", " None "},    {5, "COLOR", " Color"},  {253, "ASCII", " ASCII"},
      {254, "COLOR", " Color"}, {255, "NONE", " None "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GraphicsExportText(c.code), c.exportText) << int{c.code};
    EXPECT_EQ(GraphicsFormText(c.code), c.formText) << int{c.code};
  }
}

TEST(UserRecord, ShownMarginIsCappedAt72) {
  // Just the upper end is limited; zero and negative margins pass through unchanged.
  const struct {
    std::int16_t stored;
    std::int16_t shown;
  } cases[] = {{80, 72}, {72, 72}, {73, 72}, {100, 72}, {32767, 72},     {71, 71},
               {40, 40}, {5, 5},   {0, 0},   {-5, -5},  {-32768, -32768}};
  for (const auto& c : cases) EXPECT_EQ(ShownMargin(c.stored), c.shown) << c.stored;
}

TEST(UserRecord, PreferenceFlagsNamesBitsAndTexts) {
  // The rows follow the order of AllPreferenceFlags, which the loop relies on. Bit 6 has no name,
  // so position and bit number part there: ADownload is entry 6 but bit 7.
  const struct {
    PreferenceFlag flag;
    int bit;
    const char* formSet;
    const char* formClear;
    const char* exportSet;
    const char* exportClear;
  } cases[] = {
      {PreferenceFlag::PromptBell, 0, "  ON  ", " OFF  ", "T", "F"},
      {PreferenceFlag::Expert, 1, " YES  ", "  NO  ", "T", "F"},
      {PreferenceFlag::Nulls, 2, "  ON  ", " OFF  ", "T", "F"},
      {PreferenceFlag::UpperOnly, 3, " UPPER", " BOTH ", "UPPER", "BOTH"},
      {PreferenceFlag::LineFeeds, 4, " YES  ", "  NO  ", "T", "F"},
      {PreferenceFlag::BulletCheck, 5, " YES  ", "  NO  ", "T", "F"},
      {PreferenceFlag::ADownload, 7, " YES  ", "  NO  ", "T", "F"},
      {PreferenceFlag::QuesAnswer, 8, " YES  ", "  NO  ", "T", "F"},
      {PreferenceFlag::MailWaiting, 9, " YES  ", "  NO  ", "T", "F"},
      {PreferenceFlag::HiLite, 10, "  ON  ", " OFF  ", "T", "F"},
      {PreferenceFlag::TurboKey, 11, "  ON  ", " OFF  ", "T", "F"},
  };
  // This has to stop the test on failure, because the loop indexes AllPreferenceFlags by the
  // length of the table.
  ASSERT_EQ(std::size(cases), AllPreferenceFlags.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(AllPreferenceFlags[i], c.flag);
    EXPECT_EQ(static_cast<int>(c.flag), c.bit);
    EXPECT_EQ(FlagFormText(c.flag, true), c.formSet) << c.bit;
    EXPECT_EQ(FlagFormText(c.flag, false), c.formClear) << c.bit;
    EXPECT_EQ(FlagExportText(c.flag, true), c.exportSet) << c.bit;
    EXPECT_EQ(FlagExportText(c.flag, false), c.exportClear) << c.bit;

    // Only this flag's bit set: it alone reads as set; all others but it
    // set: it alone reads as clear.
    UserRecord only;
    // Bits 8 to 11 land in byte 57, so a decoder that read byte 56 alone would miss four flags.
    PutWord(only, 56, static_cast<std::uint16_t>(1u << c.bit));
    UserRecord allBut;
    // The complement is cut to the 16 stored bits; for bit 0 the word is 0xFFFE, with the unnamed
    // bits set as well.
    PutWord(allBut, 56, static_cast<std::uint16_t>(~(1u << c.bit)));
    for (PreferenceFlag other : AllPreferenceFlags) {
      EXPECT_EQ(IsFlagSet(only, other), other == c.flag) << c.bit << " " << int(other);
      EXPECT_EQ(IsFlagSet(allBut, other), other != c.flag) << c.bit << " " << int(other);
    }
  }
}

TEST(UserRecord, UnnamedFlagBitsChangeNoFlag) {
  for (int bit : {6, 12, 13, 14, 15}) {
    UserRecord record;
    PutWord(record, 56, static_cast<std::uint16_t>(1u << bit));
    // The raw word keeps unnamed bits and is unsigned: bit 15 alone reads as 32768, not as a
    // negative number.
    EXPECT_EQ(PreferenceFlags(record), 1u << bit);
    for (PreferenceFlag flag : AllPreferenceFlags) EXPECT_FALSE(IsFlagSet(record, flag)) << bit;
  }
}

TEST(UserRecord, EchoOnTexts) {
  EXPECT_EQ(EchoOnFormText(true), " YES  ");
  EXPECT_EQ(EchoOnFormText(false), "  NO  ");
  EXPECT_EQ(EchoOnExportText(true), "T");
  EXPECT_EQ(EchoOnExportText(false), "F");
}

TEST(UserRecord, IsListable) {
  const std::string placeholder = "NEWUSER" + std::string(24, ' ');
  // A record is listable when its level is at least 1 and its name is not the placeholder. One
  // different byte, lower case or a leading blank makes an ordinary name, and a name of blanks or
  // NULs is not excluded.
  const struct {
    std::string name;
    std::uint16_t level;
    bool listable;
  } cases[] = {
      {placeholder, 10, false},
      {placeholder, 255, false},
      {placeholder, 0, false},
      {"NEWUSER" + std::string(23, ' ') + "X", 10, true},
      {"NEWUSER" + std::string(23, ' ') + '\0', 10, true},
      {"newuser" + std::string(24, ' '), 10, true},
      {" NEWUSER" + std::string(23, ' '), 10, true},
      {"JOHN DOE" + std::string(23, ' '), 0, false},
      {"JOHN DOE" + std::string(23, ' '), 0xFFFF, false},  // -1
      {"JOHN DOE" + std::string(23, ' '), 0x8300, false},  // -32000
      {"JOHN DOE" + std::string(23, ' '), 0x8000, false},  // -32768
      {"JOHN DOE" + std::string(23, ' '), 1, true},
      {"JOHN DOE" + std::string(23, ' '), 32767, true},
      {std::string(31, ' '), 1, true},
      {std::string(31, '\0'), 1, true},
  };
  for (const auto& c : cases) {
    UserRecord record;
    PutText(record, 0, c.name);
    PutWord(record, 46, c.level);
    EXPECT_EQ(IsListable(record), c.listable) << '"' << c.name << "\" " << c.level;
    // Only the exact 31 bytes are the placeholder, whatever the level.
    EXPECT_EQ(IsNewUserPlaceholder(record), c.name == placeholder) << '"' << c.name << '"';
  }
}

TEST(UserRecord, SetUserNameCutsOrPadsAndLeavesOtherBytes) {
  // The long name is cut after 31 bytes, just before the hyphen. A NUL counts like any other
  // character, so the 5-byte text keeps it and gets 26 blanks.
  const struct {
    std::string text;
    std::string stored;
  } cases[] = {
      {"DOE JOHN", "DOE JOHN" + std::string(23, ' ')},
      {"", std::string(31, ' ')},
      {std::string(31, 'A'), std::string(31, 'A')},
      {"MARGARET ELIZABETH VANDERHOEVEN-SMYTHE", "MARGARET ELIZABETH VANDERHOEVEN"},
      {" A\0B "s, " A\0B "s + std::string(26, ' ')},
  };
  for (const auto& c : cases) {
    // Starting from nonzero bytes that differ makes both missing padding and a write past byte 30
    // visible.
    UserRecord record = CountingRecord();
    const UserRecord before = record;
    SetUserName(record, c.text);
    EXPECT_EQ(UserName(record), c.stored);
    for (std::size_t i = 31; i < record.bytes.size(); ++i)
      ASSERT_EQ(record.bytes[i], before.bytes[i]) << "byte " << i;
  }
}

TEST(UserRecord, TrimTrailingBlanksRemovesCode32Only) {
  // Trimming stops at the first byte from the end that is not code 32, so a final NUL protects the
  // blank in front of it.
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"JOHN DOE   ", "JOHN DOE"},
      {"  JOHN  DOE  ", "  JOHN  DOE"},
      {"JOHN", "JOHN"},
      {"   ", ""},
      {"", ""},
      {"A\0"s, "A\0"s},
      {"A\0  "s, "A\0"s},
      {"A \0"s, "A \0"s},
      {"A\t ", "A\t"},
      {"A\xFF", "A\xFF"},  // code 255, the no-break blank, stays
  };
  for (const auto& c : cases) EXPECT_EQ(TrimTrailingBlanks(c.text), c.trimmed) << c.text;
}

// A record with every option byte zero: what the detail form shows for it.
TEST(UserRecord, AllZeroOptionsDecode) {
  const UserRecord record;
  EXPECT_EQ(ProtocolFormText(ProtocolLetter(record)), " \0  (Unk) "s);
  EXPECT_EQ(GraphicsFormText(GraphicsCode(record)), " None ");
  EXPECT_EQ(FormatPackedDate(SubscriptionDate(record)), "00-00-80");
  // Echo is on because 0 is none of the three codes that switch it off; the record is not listable
  // because its level is 0.
  EXPECT_TRUE(EchoOn(record));
  for (PreferenceFlag flag : AllPreferenceFlags) EXPECT_FALSE(IsFlagSet(record, flag));
  EXPECT_FALSE(IsListable(record));
}

// The JOHN DOE record of the export's worked example, decoded field by field.
TEST(UserRecord, ExampleRecordDecodes) {
  UserRecord record;
  // SetUserName pads the name itself, but the texts written by PutText carry their own blanks:
  // zero bytes left behind them would survive the trimming below.
  SetUserName(record, "JOHN DOE");
  PutText(record, 31, "SECRET         ");
  PutText(record, 62, "SPRINGFIELD, IL         ");
  PutText(record, 105, "01-02-94      ");
  PutWord(record, 122, 12);
  PutWord(record, 124, 3);
  record.bytes[58] = 0x1B;
  record.bytes[59] = 0x2F;
  PutWord(record, 46, 10);
  record.bytes[53] = 2;
  record.bytes[52] = 'Z';
  // Read as the echo code, 57 is the character 9, so echo stays on.
  PutWord(record, 48, 57);
  PutWord(record, 54, 80);
  // 3 sets bits 0 and 1, so the first two flags read T. The fourth in AllPreferenceFlags is
  // UpperOnly, which is worded BOTH when clear, hence the odd entry in the flag text below.
  PutWord(record, 56, 3);

  EXPECT_EQ(TrimTrailingBlanks(UserName(record)), "JOHN DOE");
  EXPECT_EQ(TrimTrailingBlanks(CityState(record)), "SPRINGFIELD, IL");
  EXPECT_EQ(LastCall(record), "01-02-94      ");
  EXPECT_EQ(DownloadCount(record), 12);
  EXPECT_EQ(UploadCount(record), 3);
  EXPECT_EQ(FormatPackedDate(SubscriptionDate(record)), "09-15-93");
  EXPECT_EQ(SecurityLevel(record), 10);
  EXPECT_EQ(GraphicsExportText(GraphicsCode(record)), "COLOR");
  EXPECT_EQ(ProtocolExportText(ProtocolLetter(record)), "Zmodem");
  EXPECT_EQ(CallCount(record), 57);
  EXPECT_EQ(ShownMargin(Margin(record)), 72);
  EXPECT_EQ(EchoOnExportText(EchoOn(record)), "T");
  std::string flags;
  for (PreferenceFlag flag : AllPreferenceFlags)
    flags += std::string(FlagExportText(flag, IsFlagSet(record, flag))) + ",";
  EXPECT_EQ(flags, "T,T,F,BOTH,F,F,F,F,F,F,F,");
  EXPECT_TRUE(IsListable(record));
}

}  // namespace
}  // namespace vx
