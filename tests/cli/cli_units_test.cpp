// The pieces of vxutil in-process: the filters' values and matches, the
// text conversions and quoting, the command line, the report writer's sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/record_filter.h"
#include "cli/record_formats.h"
#include "cli/text_encoding.h"
#include "listings/report_writer.h"
#include "platform/cp437.h"
#include "userfile/user_record.h"

namespace vx::cli {
namespace {

using namespace std::string_literals;

// A '-' at the start of either number is a sign and one after a number is the separator, so
// "-5--1" reads as -5 to -1. Both ends must fit 16 signed bits, equal ends are allowed, and a
// minimum above the maximum is refused, as are blanks, a plus sign and anything left over.
TEST(LevelRange, ParsesEveryAcceptedFormAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    int min;
    std::optional<int> max;
  };
  const Case cases[] = {
      {"10", true, 10, std::nullopt},
      {"10-50", true, 10, 50},
      {"-5", true, -5, std::nullopt},
      {"-5--1", true, -5, -1},
      {"-5-10", true, -5, 10},
      {"7-7", true, 7, 7},
      {"-32768-32767", true, -32768, 32767},
      {"50-10", false, 0, {}},
      {"", false, 0, {}},
      {"x", false, 0, {}},
      {"10-", false, 0, {}},
      {"10-x", false, 0, {}},
      {"+5", false, 0, {}},
      {" 5", false, 0, {}},
      {"5 ", false, 0, {}},
      {"32768", false, 0, {}},
      {"-32769", false, 0, {}},
      {"1-2-3", false, 0, {}},
      {"10--", false, 0, {}},
  };
  for (const Case& c : cases) {
    // Both outputs start at 99, a value no case expects, so "10" passes only if the parser itself
    // empties the maximum. After a refusal the outputs are not looked at.
    int min = 99;
    std::optional<int> max = 99;
    EXPECT_EQ(ParseLevelRange(c.text, min, max), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(min, c.min) << c.text;
    EXPECT_EQ(max, c.max) << c.text;
  }
}

// Years 80 to 99 fall in the 1900s and 00 to 79 in the 2000s, so "01-01-80" gives 19800101 and
// "01-01-79" gives 20790101. The result is year, month and day in one decimal number, which lets
// the filters compare days as plain integers. February 29 is accepted for 96 and 00 but not for
// 93.
TEST(CallDate, RealDaysOnlyWithTheCenturyFromTheTwoDigitYear) {
  struct Case {
    const char* text;
    std::optional<int> day;
  };
  const Case cases[] = {
      {"01-02-94", 19940102},     {"12-31-99", 19991231},       {"01-01-80", 19800101},
      {"01-01-79", 20790101},     {"06-15-00", 20000615},       {"02-29-96", 19960229},
      {"02-29-00", 20000229},     {"02-29-93", std::nullopt},   {"02-30-96", std::nullopt},
      {"04-31-94", std::nullopt}, {"13-01-94", std::nullopt},   {"00-10-94", std::nullopt},
      {"01-00-94", std::nullopt}, {"00-00-00", std::nullopt},   {"1-2-94", std::nullopt},
      {"01/02/94", std::nullopt}, {"01-02-1994", std::nullopt}, {"        ", std::nullopt},
      {"0a-02-94", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCallDate(c.text), c.day) << c.text;
}

// A day on the command line: ISO 8601, or the stored form read as the
// stored dates are, the same day either way.
TEST(CallDate, ADayIsGivenInEitherFormAndNamesTheSameDay) {
  struct Case {
    const char* text;
    std::optional<int> day;
  };
  const Case cases[] = {
      {"1995-01-01", 19950101},      {"01-01-95", 19950101},        {"2000-02-29", 20000229},
      {"02-29-00", 20000229},        {"2079-12-31", 20791231},      {"12-31-79", 20791231},
      {"1980-01-01", 19800101},      {"1899-12-31", 18991231},      {"2100-02-28", 21000228},
      {"2100-02-29", std::nullopt},  {"1900-02-29", std::nullopt},  {"1994-02-30", std::nullopt},
      {"1994-13-01", std::nullopt},  {"1994-00-10", std::nullopt},  {"1994-01-00", std::nullopt},
      {"1994-1-01", std::nullopt},   {"1994/01/01", std::nullopt},  {"94-01-01", std::nullopt},
      {"1994-01-01 ", std::nullopt}, {" 1994-01-01", std::nullopt}, {"19940101", std::nullopt},
      {"1994-01-0x", std::nullopt},  {"+994-01-01", std::nullopt},  {"", std::nullopt},
      {"02-30-94", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDay(c.text), c.day) << c.text;
}

// The last call in ISO form: the day, the time when the field holds a real
// one, nothing when the day is none.
TEST(CallDate, TheLastCallInIsoFormKeepsOnlyARealTime) {
  struct Case {
    std::string stored;  // the 14 bytes of the field
    const char* iso;
  };
  const Case cases[] = {
      {"01-14-94 13:05", "1994-01-14 13:05"},
      {"12-26-00 00:00", "2000-12-26 00:00"},
      {"12-31-99 23:59", "1999-12-31 23:59"},
      {"01-14-94      ", "1994-01-14"},
      {"01-14-94\0\0\0\0\0\0"s, "1994-01-14"},
      {"01-14-94 24:00", "1994-01-14"},
      {"01-14-94 12:60", "1994-01-14"},
      {"01-14-94 1:05 ", "1994-01-14"},
      {"01-14-9413:05 ", "1994-01-14"},
      {"01-14-94 13.05", "1994-01-14"},
      {"01-14-94 13:5x", "1994-01-14"},
      {"01-14-94 NOON ", "1994-01-14"},
      {"02-30-94 13:05", ""},
      {"00-00-00 00:00", ""},
      {"              ", ""},
      {std::string(14, '\0'), ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.stored.size(), 14u) << c.iso;
    char text[kLongestIsoLastCall + 1];
    const char* end = PutIsoLastCall(text, c.stored);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), c.iso) << c.stored;
  }
}

// An absent date is not the same as a wrong one: one stray character, as in the last two cases, is
// enough for the text to count as something other than no date.
TEST(CallDate, NoDateIsBlanksNulsOrZeros) {
  EXPECT_TRUE(IsNoCallDate("        "));
  EXPECT_TRUE(IsNoCallDate(std::string(8, '\0')));
  EXPECT_TRUE(IsNoCallDate("00-00-00"));
  EXPECT_FALSE(IsNoCallDate("01-02-94"));
  EXPECT_FALSE(IsNoCallDate("00-00-01"));
  EXPECT_FALSE(IsNoCallDate("       x"));
}

// The pattern has to cover the whole name, so "JOHN" does not find "JOHN SMITH". A star takes any
// run of bytes, even none, and a question mark takes exactly one, which may be a NUL. Brackets
// have no special meaning, and leading blanks of the name count.
TEST(NamePattern, StarQuestionMarkAndCaseOfLettersOnly) {
  struct Case {
    const char* pattern;
    std::string name;
    bool matches;
  };
  // The "*A*B*C" cases need a matcher that can go back to a star. In "XAXBXCXC" the first C leaves
  // "XC" unmatched, so the last star must stretch on to the final C; in "XAXBXCX" no C ends the
  // name and the match fails.
  const Case cases[] = {
      {"JOHN*", "JOHN SMITH", true},
      {"john*", "JOHN SMITH", true},
      {"*smith", "JOHN SMITH", true},
      {"*SMITH", "JOHN SMITHERS", false},
      {"*SMITH*", "JOHN SMITHERS", true},
      {"J?HN*", "JOHN SMITH", true},
      {"J?HN", "JHN", false},
      {"?", "", false},
      {"*", "", true},
      {"", "", true},
      {"", "A", false},
      {"JOHN", "JOHN SMITH", false},
      {"**A**", "BAB", true},
      {"*A*B*C", "XAXBXCXC", true},
      {"*A*B*C", "XAXBXCX", false},
      {"a?c", "ABC", true},
      {"\x8e*", "\x8eLLER", true},
      {"\x84*", "\x8eLLER", false},  // ä is not Ä
      {"*\"*", "JOHN \"JD\" DOE", true},
      {"NUL?BYTE", "NUL\0BYTE"s, true},
      {"[A]*", "A", false},
      {"  LEAD*", "  LEADING", true},
      {"LEAD*", "  LEADING", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NamePatternMatches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(Filter, EachConditionOnOneRecord) {
  UserRecord r;
  // Blanks go in first, so that fields this test does not set have a known content.
  r.bytes.fill(' ');
  SetUserName(r, "JOHN SMITH");
  // The level is a 16-bit word with the low byte first: 20 + 0 * 256 = 20.
  r.bytes[46] = 20;  // level 20
  r.bytes[47] = 0;
  const std::string call = "03-15-94 10:00";
  std::copy(call.begin(), call.end(), r.bytes.begin() + 105);

  const auto passes = [&r](const RecordFilter& f) { return PassesFilter(f, r); };
  EXPECT_TRUE(passes({}));
  RecordFilter f;
  f.levelMin = 20;
  EXPECT_TRUE(passes(f));
  f.levelMin = 21;
  EXPECT_FALSE(passes(f));
  // The filter is emptied before each new condition; otherwise the minimum of 21 left from above
  // would refuse the record and hide what the next condition does.
  f = {};
  f.levelMin = 0;
  f.levelMax = 19;
  EXPECT_FALSE(passes(f));
  // The maximum is inclusive: a level of 20 fails against 19 and passes against 20.
  f.levelMax = 20;
  EXPECT_TRUE(passes(f));
  f = {};
  f.calledSince = 19940315;
  EXPECT_TRUE(passes(f)) << "on the day itself";
  f.calledSince = 19940316;
  EXPECT_FALSE(passes(f));
  f = {};
  f.calledBefore = 19940315;
  EXPECT_FALSE(passes(f)) << "before is strict";
  f.calledBefore = 19940316;
  EXPECT_TRUE(passes(f));
  f = {};
  f.name = "*SMITH";
  EXPECT_TRUE(passes(f));
  f.name = "SMITH*";
  EXPECT_FALSE(passes(f));

  // A last call that is no real day passes no date filter.
  const std::string bad = "02-30-94";
  // Only the first eight bytes change and the time after them stays. Both limits that follow are
  // so wide that a real day in 1994 would pass either one, so a refusal can come only from
  // February 30 not being a day.
  std::copy(bad.begin(), bad.end(), r.bytes.begin() + 105);
  f = {};
  f.calledSince = 19000101;
  EXPECT_FALSE(passes(f));
  f = {};
  f.calledBefore = 21000101;
  EXPECT_FALSE(passes(f));
}

// A comma, a double quote, CR or LF puts the field in quotes, and each quote inside is doubled. A
// text of one quote therefore becomes four: the outer pair and the doubled one between. Tabs and
// leading blanks are no reason to quote.
TEST(Csv, FieldsAreQuotedOnlyWhereTheyNeedIt) {
  struct Case {
    std::string text, field;
  };
  const Case cases[] = {
      {"JOHN DOE", "JOHN DOE"},
      {"SPRINGFIELD, IL", "\"SPRINGFIELD, IL\""},
      {"JOHN \"JD\" DOE", "\"JOHN \"\"JD\"\" DOE\""},
      {"A\rB", "\"A\rB\""},
      {"A\nB", "\"A\nB\""},
      {"\"", "\"\"\"\""},
      {"", ""},
      {" LEADING", " LEADING"},
      {"TAB\tOK", "TAB\tOK"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCsvField(out, c.text);
    EXPECT_EQ(out, c.field) << c.text;
  }
}

// The word-at-a-time tests agree with the plain reading of each byte:
// every code at every place of texts shorter and longer than a word; the
// tests of a text in a larger buffer whatever bytes follow it there.
TEST(Csv, QuotingTestsAgreeWithEachByteAlone) {
  const auto special = [](unsigned char ch) {
    return ch == ',' || ch == '"' || ch == '\r' || ch == '\n';
  };
  for (const char after : {'"', '\x01'}) {
    const std::string room(8, after);
    EXPECT_FALSE(CsvNeedsQuotesInRoom(std::string_view(room).substr(0, 0)));
    EXPECT_TRUE(CsvPlainInRoom(std::string_view(room).substr(0, 0)));
  }
  for (const std::size_t length : {std::size_t{1}, std::size_t{5}, std::size_t{7}, std::size_t{8},
                                   std::size_t{19}, std::size_t{31}, std::size_t{40}})
    for (int code = 0; code < 256; ++code)
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'M');
        text[at] = static_cast<char>(code);
        const auto ch = static_cast<unsigned char>(code);
        const bool plain = ch >= 0x20 && ch <= 0x7E && ch != ',' && ch != '"';
        ASSERT_EQ(CsvNeedsQuotes(text), special(ch)) << code << " at " << at << " of " << length;
        ASSERT_EQ(CsvPlain(text), plain) << code << " at " << at << " of " << length;
        for (const char after : {'"', '\n', '\x7f', 'M'}) {
          const std::string room = text + std::string(8, after);
          const std::string_view inRoom(room.data(), length);
          ASSERT_EQ(CsvNeedsQuotesInRoom(inRoom), special(ch))
              << code << " at " << at << " of " << length;
          ASSERT_EQ(CsvPlainInRoom(inRoom), plain) << code << " at " << at << " of " << length;
        }
        const bool printable = ch >= 0x20 && ch <= 0x7E;
        ASSERT_EQ(CsvQuotableAsIs(text, TextForm::Bytes), ch != '"') << code << " at " << at;
        ASSERT_EQ(CsvQuotableAsIs(text, TextForm::Screen), printable && ch != '"')
            << code << " at " << at << " of " << length;
      }
}

// A record of blanks holding `texts`, each at its offset.
UserRecord BlankRecordWith(std::initializer_list<std::pair<std::size_t, std::string_view>> texts) {
  UserRecord record;
  // Blanks are the padding of the text fields, so a text shorter than its field needs no filling
  // up. Nothing checks the lengths: a text that is too long would run into the next field.
  record.bytes.fill(' ');
  for (const auto& [offset, text] : texts)
    std::copy(text.begin(), text.end(), record.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return record;
}

// A row's texts are each the CSV field of the text alone, trimmed and in
// the form asked for: every code at every place of the name, the city and
// state and the last call's stored text (the last but one column), the
// blanks before it then part of the text.
TEST(Csv, RowTextsAreTheFieldsOfTheTextsAlone) {
  struct Place {
    std::size_t offset, width;
  };
  const Place places[] = {{field_offset::UserName, UserNameWidth},
                          {field_offset::CityState, CityStateWidth},
                          {field_offset::LastCall, LastCallWidth}};
  UserRecord base = BlankRecordWith({{field_offset::UserName, "JOHN DOE"},
                                     {field_offset::CityState, "SPRINGFIELD IL"},
                                     {field_offset::LastCall, "01-02-94"}});
  base.bytes[field_offset::ProtocolLetter] = 'Z';
  const auto row = [](const UserRecord& record, TextForm form) {
    OutputBuffer out;
    AppendCsvRow(out, 1, record, form);
    return std::string(out.View());
  };
  const auto field = [](const UserRecord& record, Place place, TextForm form) {
    const std::string_view stored(reinterpret_cast<const char*>(record.bytes.data()) + place.offset,
                                  place.width);
    std::string text, csv;
    AppendText(text, TrimmedText(stored, form), form);
    AppendCsvField(csv, text);
    return csv;
  };
  const auto isoLastCall = [](const UserRecord& record) {
    char text[kLongestIsoLastCall];
    return std::string(text, PutIsoLastCall(text, LastCall(record)));
  };
  for (const TextForm form : {TextForm::Bytes, TextForm::Screen}) {
    // What lies between the ISO last call and its stored text, and what
    // follows that text: the same in every row.
    const std::string baseRow = row(base, form);
    const std::string head = "1,JOHN DOE,SPRINGFIELD IL,,1994-01-02";
    ASSERT_EQ(baseRow.rfind(head, 0), 0u) << baseRow;
    const std::size_t storedAt = baseRow.rfind(",01-02-94,");
    ASSERT_NE(storedAt, std::string::npos) << baseRow;
    const std::string middle = baseRow.substr(head.size(), storedAt - head.size());
    const std::string tail = baseRow.substr(baseRow.rfind(','));
    for (const Place& place : places)
      for (std::size_t at = 0; at < place.width; ++at)
        for (int code = 0; code < 256; ++code) {
          UserRecord record = base;
          record.bytes[place.offset + at] = static_cast<std::uint8_t>(code);
          const std::string expected = "1," + field(record, places[0], form) + "," +
                                       field(record, places[1], form) + ",," + isoLastCall(record) +
                                       middle + "," + field(record, places[2], form) + tail;
          ASSERT_EQ(row(record, form), expected)
              << code << " at " << at << " of the field at " << place.offset;
        }
  }
}

TEST(Json, StringsEscapeQuotesAndBackslashesAndShowControlBytesAsGlyphs) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"JOHN", "\"JOHN\""},
      {"A\"B", "\"A\\\"B\""},
      {"A\\B", "\"A\\\\B\""},
      // Control bytes as the screen shows them: ♪ ◙ ○ ◘ ♀, ←, NUL a blank, ⌂.
      {"\r\n\t\b\f", "\"\u266a\u25d9\u25cb\u25d8\u2640\""},
      {"\x1b[2J"s, "\"\u2190[2J\""},
      {"NUL\0X"s, "\"NUL X\""},
      {"\x7f", "\"\u2302\""},
      {"M\x8eLLER", "\"M\xc3\x84LLER\""},
      {"\xe1\xff", "\"\xc3\x9f\xc2\xa0\""},  // ß and the no-break space
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json) << c.text;
  }
}

// One record's whole line: every member in its place, each yes/no one
// true or false by its own bit, a string with a quote escaped.
TEST(Json, ALineHoldsEveryMemberDecoded) {
  UserRecord r = BlankRecordWith({{field_offset::UserName, "JOHN \"JD\" DOE"},
                                  {field_offset::CityState, "AUSTIN, TX"},
                                  {field_offset::LastCall, "01-02-94 10:15"}});
  const auto word = [&](std::size_t offset, std::uint16_t value) {
    r.bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    r.bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  word(field_offset::SecurityLevel, 10);
  word(field_offset::CallCount, 301);
  r.bytes[field_offset::ProtocolLetter] = 'Z';
  r.bytes[field_offset::GraphicsCode] = 1;
  word(field_offset::Margin, 80);
  word(field_offset::PreferenceFlags, 0x0AA5);
  r.bytes[field_offset::SubscriptionDate] = 0x1C;  // 1994, January 14th
  r.bytes[field_offset::SubscriptionDate + 1] = 0x2E;
  word(field_offset::DownloadCount, 7);
  word(field_offset::UploadCount, 0xFFFF);
  OutputBuffer out;
  AppendJsonLine(out, 42, r);
  EXPECT_EQ(
      out.View(),
      "{\"RecordNumber\":42,\"Listable\":true,\"UserName\":\"JOHN \\\"JD\\\" DOE\","
      "\"CityState\":\"AUSTIN, TX\",\"SecurityLevel\":10,\"LastCall\":\"1994-01-02 10:15\","
      "\"LastCallText\":\"01-02-94 10:15\",\"SubscriptionDate\":\"1994-01-14\","
      "\"SubscriptionDateText\":\"01-14-94\",\"CallCount\":301,\"DownloadCount\":7,"
      "\"UploadCount\":-1,\"ProtocolLetter\":\"Z\",\"Protocol\":\"Zmodem\",\"GraphicsCode\":1,"
      "\"Graphics\":\"ASCII\",\"Margin\":72,\"MarginStored\":80,\"EchoOn\":true,"
      "\"PreferenceFlags\":2725,"
      "\"PromptBell\":true,\"Expert\":false,\"Nulls\":true,\"UpperOnly\":false,"
      "\"LineFeeds\":false,\"BulletCheck\":true,\"ADownload\":true,\"QuesAnswer\":false,"
      "\"MailWaiting\":true,\"HiLite\":false,\"TurboKey\":true}\n");
}

// A long string is written as its characters one by one would be: every
// code at every place of texts longer than a word, which are copied a word
// at a time where they can be.
TEST(Json, StringsWrittenByWordsAreTheirCharactersInTurn) {
  const auto alone = [](char ch) {
    std::string out;
    AppendJsonString(out, std::string(1, ch));
    return out.substr(1, out.size() - 2);
  };
  // Eight is one exact word, nine leaves a single byte over and 20 is two words and four bytes, so
  // an escape is tried in every place of a word and of the rest.
  for (const std::size_t length : {std::size_t{8}, std::size_t{9}, std::size_t{20}})
    for (int code = 0; code < 256; ++code)
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'M');
        text[at] = static_cast<char>(code);
        std::string expected = "\"";
        for (const char ch : text) expected += alone(ch);
        expected += '"';
        std::string out;
        AppendJsonString(out, text);
        ASSERT_EQ(out, expected) << code << " at " << at << " of " << length;
      }
}

TEST(Json, Utf8StringsEscapeControlsAndMendBrokenBytes) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"/srv/bbs/USERS", "\"/srv/bbs/USERS\""},
      {"A\"B\\C", "\"A\\\"B\\\\C\""},
      {"\r\n\x1b", "\"\\r\\n\\u001b\""},
      {"M\xc3\x84LLER \xe2\x82\xac", "\"M\xc3\x84LLER \xe2\x82\xac\""},  // kept as they are
      {"M\x8eLLER", "\"M\xef\xbf\xbdLLER\""},                            // not UTF-8: U+FFFD
      {"\xc3", "\"\xef\xbf\xbd\""},                                      // cut short
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonUtf8String(out, c.text);
    EXPECT_EQ(out, c.json) << c.text;
  }
}

// The same bytes serve two purposes: converted data keeps CR and LF as they are, while screen text
// turns each control code into its glyph so that it cannot act on the terminal.
TEST(Text, Utf8KeepsAsciiAndControlsWhileTheScreenFormShowsGlyphs) {
  EXPECT_EQ(Cp437ToUtf8("A\r\n\x8e\xe1"), "A\r\n\xc3\x84\xc3\x9f");
  std::string screen;
  AppendScreenUtf8(screen, "A\r\x01\0"s);
  EXPECT_EQ(screen, "A\xe2\x99\xaa\xe2\x98\xba ");  // ♪ ☺ and a blank
  // In a message, control codes and 0x7F are spelled as a backslash, x and two lower-case hex
  // digits, while Ä is simply converted.
  EXPECT_EQ(EscapedForMessage("A\rB\x7f\x8e"), "A\\x0dB\\x7f\xc3\x84");
}

// Trailing NULs pad a field as blanks do, and the UTF-8 form trims both;
// as stored only the blanks go. Nothing inside a text is trimmed.
TEST(Text, TrailingNulsAreTrimmedLikeBlanksInUtf8Only) {
  struct Case {
    std::string text, asStored, inUtf8;
  };
  const Case cases[] = {
      {"JOHN   ", "JOHN", "JOHN"},
      {"JOHN\0\0\0"s, "JOHN\0\0\0"s, "JOHN"},
      {"JOHN \0 \0"s, "JOHN \0 \0"s, "JOHN"},
      {"JOHN\0  "s, "JOHN\0"s, "JOHN"},
      {"A\0B\0"s, "A\0B\0"s, "A\0B"s},
      {"  A B  ", "  A B", "  A B"},
      {" \0 "s, " \0"s, ""},
      {"TAB\t", "TAB\t", "TAB\t"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimmedText(c.text, TextForm::Bytes), c.asStored) << c.inUtf8;
    EXPECT_EQ(TrimmedText(c.text, TextForm::Screen), c.inUtf8) << c.inUtf8;
  }
}

TEST(Text, EachFormWritesTheBytesItsOwnWay) {
  const std::string text = "A\r\x1b\x8e\0"s;
  const auto in = [&text](TextForm form) {
    std::string out = "|";
    AppendText(out, text, form);
    return out;
  };
  EXPECT_EQ(in(TextForm::Bytes), "|" + text);
  EXPECT_EQ(in(TextForm::Screen), "|A\xe2\x99\xaa\xe2\x86\x90\xc3\x84 ");  // ♪ ← Ä, NUL a blank
}

// A text written in place and kept only when the form leaves it as it is
// comes out as the conversion writes it: every length up to past two
// words, one byte at each place at and about the edges of the printable
// and ASCII ranges.
TEST(Text, TextWrittenInPlaceComesOutAsItsConversion) {
  for (const TextForm form : {TextForm::Bytes, TextForm::Screen})
    for (std::size_t length = 0; length <= 19; ++length)
      for (const char odd : {'\x00', '\x1f', ' ', '~', '\x7f', '\x80', '\xff'})
        for (std::size_t at = 0; at < std::max<std::size_t>(length, 1); ++at) {
          std::string text(length, 'K');
          if (at < length) text[at] = odd;
          OutputBuffer out;
          out.Append('|');
          AppendPutText(out, length, form,
                        [&text](char* to) { return std::copy(text.begin(), text.end(), to); });
          std::string expected = "|";
          AppendText(expected, text, form);
          ASSERT_EQ(std::string(out.View()), expected)
              << static_cast<int>(form) << " " << length << " " << at << " " << int{odd};
        }
}

// Only a final CR LF is kept as a line end. A line that is exactly a form feed and CR LF also
// stays, but with two form feeds both become glyphs. An LF without its CR counts as data and is
// shown as a glyph too.
TEST(Text, VxsOwnLinesOnATerminalKeepOnlyTheirLineEnds) {
  struct Case {
    std::string line, shown;
  };
  const Case cases[] = {
      {"\"A\x1b]2;X\x07\",\"\x8e\"\r\n", "\"A\xe2\x86\x90]2;X\xe2\x80\xa2\",\"\xc3\x84\"\r\n"},
      {"CR\rIN\r\n", "CR\xe2\x99\xaaIN\r\n"},  // a CR of data shows as ♪
      {"\f\r\n", "\f\r\n"},                    // the report's page end stays
      {"\f\f\r\n", "\xe2\x99\x80\xe2\x99\x80\r\n"},
      {"NO END\n", "NO END\xe2\x97\x99"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendLineForTerminal(out, c.line);
    EXPECT_EQ(out, c.shown) << c.shown;
  }
}

// The argument is converted as a whole or left as it was given. Two cases fall back to the raw
// bytes: text that is not valid UTF-8, and valid text with a character the code page lacks, such
// as €. C0 AF is an overlong spelling of a slash and must not be taken for one.
TEST(Text, ArgumentsAreReadAsUtf8WhenTheyAreAndCp437CanHoldThem) {
  EXPECT_EQ(ArgumentToCp437("JOHN"), "JOHN");
  EXPECT_EQ(ArgumentToCp437("M\xc3\x84LLER"), "M\x8eLLER");    // Ä
  EXPECT_EQ(ArgumentToCp437("\xce\xb2"), "\xe1");              // β is 225 too
  EXPECT_EQ(ArgumentToCp437("M\x8eLLER"), "M\x8eLLER");        // not UTF-8: bytes as given
  EXPECT_EQ(ArgumentToCp437("\xe2\x82\xac"), "\xe2\x82\xac");  // € is not in CP437
  EXPECT_EQ(ArgumentToCp437("\xc3"), "\xc3");                  // cut short
  EXPECT_EQ(ArgumentToCp437("\xc0\xaf"), "\xc0\xaf");          // overlong
}

// ---- the command line ----

ParsedCommandLine Parse(const std::vector<std::string>& words) { return ParseCommandLine(words); }

TEST(CommandLine, OptionsOfEachCommandAreRead) {
  const ParsedCommandLine list =
      Parse({"list", "--users", "/x/USERS", "--sort", "--desc", "--last-first", "--cp437", "--all",
             "--level", "10-20", "--called-since", "01-01-94", "--called-before", "02-01-94",
             "--name", "J*", "-o", "out.txt"});
  ASSERT_EQ(list.action, ParsedCommandLine::Action::Run) << list.text;
  const CommandOptions& o = list.options;
  EXPECT_EQ(o.command, Command::List);
  EXPECT_EQ(o.usersFile, "/x/USERS");
  EXPECT_EQ(o.outputFile, "out.txt");
  EXPECT_TRUE(o.sort && o.descending && o.lastFirst && o.cp437 && o.filter.all);
  EXPECT_EQ(o.filter.levelMin, 10);
  EXPECT_EQ(o.filter.levelMax, 20);
  EXPECT_EQ(o.filter.calledSince, 19940101);
  EXPECT_EQ(o.filter.calledBefore, 19940201);
  EXPECT_EQ(o.filter.name, "J*");

  const ParsedCommandLine show = Parse({"show", "-u", "U", "john", "doe"});
  ASSERT_EQ(show.action, ParsedCommandLine::Action::Run) << show.text;
  EXPECT_EQ(show.options.name, "john doe");
  EXPECT_EQ(show.options.usersFile, "U");

  // Without --users the file comes from VX.CFG; --last-first counts in
  // natural order too; both dates may be given in ISO form.
  const ParsedCommandLine report = Parse({"report", "--last-first", "--users=U2", "--called-since",
                                          "1995-01-01", "--called-before=1995-01-02"});
  ASSERT_EQ(report.action, ParsedCommandLine::Action::Run) << report.text;
  EXPECT_TRUE(report.options.lastFirst);
  EXPECT_FALSE(report.options.sort);
  EXPECT_EQ(report.options.usersFile, "U2");
  EXPECT_EQ(report.options.filter.calledSince, 19950101);
  EXPECT_EQ(report.options.filter.calledBefore, 19950102);
  EXPECT_FALSE(Parse({"export"}).options.usersFile.has_value());
  // UTF-8 is the default; --utf8 says so, and the later word wins.
  EXPECT_FALSE(Parse({"csv"}).options.cp437);
  EXPECT_FALSE(Parse({"csv", "--cp437", "--utf8"}).options.cp437);
  EXPECT_TRUE(Parse({"show", "--utf8", "--cp437", "X"}).options.cp437);
}

TEST(CommandLine, TheCommonOptionsComeBeforeOrAfterTheCommand) {
  const ParsedCommandLine before = Parse({"-u", "USERS", "--output=out", "report", "--sort"});
  ASSERT_EQ(before.action, ParsedCommandLine::Action::Run) << before.text;
  EXPECT_EQ(before.options.command, Command::Report);
  EXPECT_EQ(before.options.usersFile, "USERS");
  EXPECT_EQ(before.options.outputFile, "out");
  EXPECT_TRUE(before.options.sort);

  // "-" names standard input and output; the later of two words wins.
  const ParsedCommandLine dashes = Parse({"--users", "A", "export", "-u", "-", "-o", "-"});
  ASSERT_EQ(dashes.action, ParsedCommandLine::Action::Run) << dashes.text;
  EXPECT_EQ(dashes.options.usersFile, "-");
  EXPECT_EQ(dashes.options.outputFile, "-");

  // A NAME of show may hold a word that looks like a command.
  const ParsedCommandLine show = Parse({"-u", "U", "show", "list", "-"});
  ASSERT_EQ(show.action, ParsedCommandLine::Action::Run) << show.text;
  EXPECT_EQ(show.options.name, "list -");

  // --help and --version anywhere; help before a command is its help.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--version"}, {"-u", "U", "--version", "export"}, {"export", "--version"}}) {
    const ParsedCommandLine version = Parse(words);
    EXPECT_EQ(version.action, ParsedCommandLine::Action::Help);
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(version.text.rfind("vxutil ", 0), 0u) << version.text;
  }
  const ParsedCommandLine help = Parse({"--help", "list"});
  EXPECT_EQ(help.action, ParsedCommandLine::Action::Help);
  EXPECT_EQ(help.text.rfind("Usage: vxutil list", 0), 0u) << help.text;
  const ParsedCommandLine programHelp = Parse({"-u", "U", "-h"});
  EXPECT_EQ(programHelp.text.rfind("Usage: vxutil [", 0), 0u) << programHelp.text;
}

TEST(CommandLine, WrongWordsAreUsageErrorsNamingTheWord) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"frob"}, "no command 'frob'"},
      {{"export", "--sort"}, "export: no option '--sort'"},
      {{"csv", "--last-first"}, "csv: no option '--last-first'"},
      {{"json", "--utf8"}, "json: no option '--utf8'"},
      {{"check", "--all"}, "check: no option '--all'"},
      {{"report", "--utf8"}, "report: no option '--utf8'"},
      {{"export", "--users"}, "export: option '--users' wants a value"},
      {{"export", "-u"}, "export: option '-u' wants a value"},
      {{"export", "--users", ""}, "--users wants a file name"},
      {{"list", "--level", "9-1"}, "--level wants MIN or MIN-MAX"},
      {{"list", "--called-since", "02-30-94"}, "--called-since wants a real day"},
      {{"list", "--called-before", "tomorrow"}, "--called-before wants a real day"},
      {{"export", "extra"}, "export: unexpected 'extra'"},
      {{"show"}, "show: a NAME to find is needed"},
      {{"show", "   "}, "show: a NAME to find is needed"},
      {{"help", "frob"}, "help: no command 'frob'"},
      {{"help", "frob", "list"}, "help: no command 'frob'"},
      {{"help", "list", "extra"}, "help: unexpected 'extra'"},
      {{"help", "help", "extra"}, "help: unexpected 'extra'"},
      {{"export", "-x"}, "export: no option '-x'"},
      {{"--sort", "list"}, "no option '--sort' before the command"},
      {{"-u"}, "option '-u' wants a value"},
      {{"--users", "", "export"}, "--users wants a file name"},
      {{"-u", "U"}, "no command given"},
      {{"-u", "U", "frob"}, "no command 'frob'"},
      {{"json", "--cp437"}, "json: no option '--cp437'"},
      {{"list", "--sort=1"}, "list: option '--sort' takes no value"},
      {{"list", "--so=1"}, "list: option '--sort' takes no value"},
      {{"--help=x", "list"}, "option '--help' takes no value"},
      {{"list", "--c"},
       "list: option '--c' is ambiguous: --called-since, --called-before, --cp437"},
      {{"csv", "--called=1"},
       "csv: option '--called' is ambiguous: --called-since, --called-before"},
      {{"export", "--cp437=1"}, "export: no option '--cp437=1'"},
      {{"list", "--=x"}, "list: no option '--=x'"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = Parse(c.words);
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Usage) << c.message;
    EXPECT_NE(parsed.text.find(c.message), std::string::npos) << parsed.text;
  }
}

// Options that together would change nothing, or select nothing, are
// refused with a message rather than ignored; those that mean something
// together still run.
TEST(CommandLine, CombinationsThatMeanNothingAreRefused) {
  struct Case {
    std::vector<std::string> words;
    const char* message;  // nullptr: the words run
  };
  const Case cases[] = {
      {{"list", "--desc"}, "list: --desc orders names Z to A, and only with --sort"},
      {{"report", "--desc"}, "report: --desc orders names Z to A, and only with --sort"},
      {{"list", "--desc", "--last-first"}, "list: --desc orders names Z to A"},
      {{"report", "--desc", "--last-first", "--all"}, "report: --desc orders names Z to A"},
      {{"-u", "U", "list", "--desc", "-o", "x"}, "list: --desc orders names Z to A"},
      {{"list", "--called-since", "1995-01-01", "--called-before", "01-01-95"},
       "list: --called-since 1995-01-01 is not before --called-before 1995-01-01"},
      {{"csv", "--called-before", "1994-01-01", "--called-since", "1995-06-30"},
       "csv: --called-since 1995-06-30 is not before --called-before 1994-01-01"},
      {{"json", "--called-since", "12-31-99", "--called-before", "01-01-80"},
       "json: --called-since 1999-12-31 is not before --called-before 1980-01-01"},
      {{"stats", "--called-since", "2000-01-02", "--called-before", "2000-01-01"},
       "stats: --called-since 2000-01-02 is not before"},
      {{"export", "--called-since", "01-02-00", "--called-before", "01-02-00"},
       "export: --called-since 2000-01-02 is not before"},
      {{"list", "--sort", "--desc"}, nullptr},
      {{"list", "--desc", "--sort"}, nullptr},
      {{"report", "--sort", "--desc", "--last-first"}, nullptr},
      {{"list", "--last-first"}, nullptr},
      {{"report", "--last-first"}, nullptr},
      {{"csv", "--called-since", "1995-01-01", "--called-before", "1995-01-02"}, nullptr},
      {{"export", "--called-since", "12-31-99", "--called-before", "01-01-00"}, nullptr},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& word : c.words) label += word + " ";
    const ParsedCommandLine parsed = Parse(c.words);
    if (!c.message) {
      EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Run) << label << parsed.text;
      continue;
    }
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Usage) << label;
    EXPECT_NE(parsed.text.find(c.message), std::string::npos) << label << ": " << parsed.text;
    EXPECT_NE(parsed.text.find("--help"), std::string::npos) << label << ": " << parsed.text;
  }
}

TEST(CommandLine, HelpForTheProgramAndEachCommand) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}, {"help", "help"}}) {
    const ParsedCommandLine parsed = Parse(words);
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Help);
    for (const char* command : {"export", "csv", "json", "list", "report", "show", "check"})
      EXPECT_NE(parsed.text.find("\n  " + std::string(command)), std::string::npos) << command;
    EXPECT_NE(parsed.text.find("Exit status: 0"), std::string::npos);
  }
  const ParsedCommandLine list = Parse({"list", "--help"});
  EXPECT_EQ(list.action, ParsedCommandLine::Action::Help);
  EXPECT_NE(list.text.find("Usage: vxutil list"), std::string::npos);
  EXPECT_NE(list.text.find("--last-first"), std::string::npos);
  const ParsedCommandLine exportHelp = Parse({"help", "export"});
  EXPECT_NE(exportHelp.text.find("Usage: vxutil export"), std::string::npos);
  EXPECT_EQ(exportHelp.text.find("--sort"), std::string::npos) << "export does not sort";
}

// A command's help lists the options it takes, and no option it refuses:
// diff compares OLD and NEW and refuses --users, so its help and the
// completion built from it do not offer it; every other command takes it.
TEST(CommandLine, EachCommandsHelpListsOnlyOptionsItTakes) {
  for (const char* command :
       {"export", "csv", "json", "list", "report", "show", "check", "stats", "diff", "print"}) {
    const ParsedCommandLine help = Parse({"help", command});
    ASSERT_EQ(help.action, ParsedCommandLine::Action::Help) << command;
    const bool listed = help.text.find("\n  -u, --users FILE") != std::string::npos;
    const ParsedCommandLine run = Parse({command, "--users", "U", "A", "B"});
    const bool refused = run.text.find("takes no --users") != std::string::npos;
    EXPECT_NE(listed, refused) << command << ": " << run.text;
    EXPECT_NE(help.text.find("\n  -o, --output FILE"), std::string::npos) << command;
    EXPECT_NE(help.text.find("--version"), std::string::npos) << command;
  }
}

// ---- the report writer's sink ----

// The sink is offered whole pages, once kReportSendAtLeast of them are
// gathered, with the end of every line; after it refuses nothing more is
// offered, and the walk stops.
TEST(ReportWriterSink, WholePagesAreOfferedWithTheirLineEndsUntilARefusal) {
  std::vector<std::string> offers;
  std::vector<std::vector<std::size_t>> ends;
  // The size is taken after the offer is added: the first call sees 1 and accepts, the second sees
  // 2 and refuses.
  ReportWriter report(ReportOrder::Natural, [&](const ReportLines& lines) {
    offers.emplace_back(lines.bytes);
    ends.emplace_back(lines.ends.begin(), lines.ends.end());
    return offers.size() < 2;
  });
  report.Heading();
  UserRecord r;
  r.bytes.fill('A');
  int walked = 0;
  // The step that brings the refusal is still counted, since walked goes up before Failed is asked
  // again. The limit of 20000 only keeps the loop finite should no refusal come.
  for (; walked < 20000 && !report.Failed(); ++walked) {
    report.UserLine(r);
    report.PageStep(walked == 19999);
  }
  EXPECT_TRUE(report.Failed());
  ASSERT_EQ(offers.size(), 2u) << "nothing is offered after the refusal";
  std::size_t pages = 0;
  for (std::size_t k = 0; k < offers.size(); ++k) {
    const std::string& offer = offers[k];
    EXPECT_GE(offer.size(), kReportSendAtLeast) << k;
    EXPECT_EQ(offer.substr(offer.size() - 3), "\f\r\n") << k;
    // The line ends are offsets into their own offer, not into the whole report, so the last one
    // equals the offer's size.
    EXPECT_EQ(ends[k].back(), offer.size()) << k;
    std::size_t start = 0;
    for (const std::size_t end : ends[k]) {
      const std::string line = offer.substr(start, end - start);
      // The first CR LF found must be the one that closes the line, so no recorded line hides a
      // second one.
      EXPECT_EQ(line.find("\r\n"), line.size() - 2) << k << " " << start;
      pages += line == "\f\r\n";
      start = end;
    }
  }
  // The walk stopped at the end of the refused offer's last page.
  EXPECT_EQ(static_cast<std::size_t>(walked), pages * 57);
}

}  // namespace
}  // namespace vx::cli
