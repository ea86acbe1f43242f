// vxutil's CSV and JSON read back by real parsers, Python's csv and json
// modules and sqlite3's import: every field of every row comes back as it
// was meant, names that hold double quotes, commas, CR and LF, NUL, ESC and
// bytes above 127 included; the texts in UTF-8 as the screen shows them,
// without trailing blanks and NULs (or the bytes as stored with --cp437),
// the dates as ISO 8601 days and times that Python's datetime reads and
// sqlite sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_users.h"
#include "hex_text.h"
#include "platform/cp437.h"
#include "userfile/user_record.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

using namespace std::string_literals;

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The script's lines, each split at single blanks (an empty field stays).
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t blank = line.find(' ', start);
      fields.push_back(line.substr(start, blank - start));
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

UserRecord AsRecord(const crafted::User& u) {
  const std::string bytes = crafted::Record(u);
  UserRecord r;
  std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
  return r;
}

// A stored text as the UTF-8 outputs write it: its trailing blanks and
// NULs gone, every byte as the screen's glyph, from the platform's table.
std::string Shown(std::string_view cp437) {
  const std::size_t last = cp437.find_last_not_of(std::string_view(" \0", 2));
  cp437 = cp437.substr(0, last == std::string_view::npos ? 0 : last + 1);
  std::string shown;
  for (const char ch : cp437) AppendUtf8(shown, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return shown;
}

// The day of a crafted last call ("MM-DD-YY HH:MM" or "MM-DD-YY"), YY of
// 80 and more 19YY, else 20YY: the day alone, "YYYY-MM-DD", or with the
// time "YYYY-MM-DD HH:MM"; empty for the placeholders' 00-00-00. The
// crafted users hold no other days.
std::string IsoCall(const std::string& stored, bool withTime) {
  const int month = std::atoi(stored.substr(0, 2).c_str());
  if (month == 0) return "";
  const int yy = std::atoi(stored.substr(6, 2).c_str());
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%s-%s", yy >= 80 ? 1900 + yy : 2000 + yy,
                stored.substr(0, 2).c_str(), stored.substr(3, 2).c_str());
  std::string iso = text;
  if (withTime && stored.size() == 14) iso += stored.substr(8);
  return iso;
}

// A subscription date's day in ISO form, or empty when its bytes name no
// real day.
std::string IsoSubscription(const crafted::User& u) {
  const int year = 1980 + (u.subHigh >> 1), month = (u.subHigh & 1) * 8 + (u.subLow >> 5),
            day = u.subLow & 31;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] - (month == 2 && !leap))
    return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// The users of the read-back: the varied mix, which holds every odd name,
// and a few whose texts are checked by value below.
std::vector<crafted::User> Users() {
  std::vector<crafted::User> users = crafted::Varied(130);
  const auto add = [&users](std::string name, std::string city) {
    crafted::User u;
    u.name = std::move(name);
    u.city = std::move(city);
    users.push_back(u);
  };
  add("JOHN \"JD\" DOE", "SPRINGFIELD, IL");
  users.back().lastCall = "03-04-95";  // a date without its time: six trailing blanks
  add("COMMA, \"AND\" QUOTE", "\"\"");
  add("CR\rLF\nBOTH\r\n", "A,B\r\nC");
  add("M\x8eLLER \x9a\xe1", "K\x94LN");  // MÄLLER Üß, KöLN
  return users;
}

class ReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VX_PYTHON3
    GTEST_SKIP() << "no python3 in this build";
#endif
    dir.Write("USERS", crafted::File(Users()));
  }

  // Writes the output of `command` to a file and reads it back with Python.
  std::vector<std::vector<std::string>> ReadBackOutput(const std::vector<std::string>& command,
                                                       const std::string& mode,
                                                       const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--users", dir.Path("USERS"), "--output", dir.Path("out")});
    const RunResult run = RunVxutil(args);
    EXPECT_EQ(run.status, 0) << run.err;
#ifdef VX_PYTHON3
    std::vector<std::string> script = {VX_READ_BACK_SCRIPT, mode, dir.Path("out")};
    script.insert(script.end(), extra.begin(), extra.end());
    const RunResult python = RunProgram(VX_PYTHON3, script);
    EXPECT_EQ(python.status, 0) << python.err;
    return Rows(python.out);
#else
    return {};
#endif
  }

  TempDir dir;
};

// The 27 fields a CSV row should read back as: the export's texts without
// their trailing blanks, as stored or as the UTF-8 form shows them, the
// dates in ISO form, and the two dates' texts as stored.
std::vector<std::string> ExpectedCsv(std::int64_t n, const crafted::User& u, bool utf8) {
  const UserRecord r = AsRecord(u);
  const auto text = [utf8](const std::string& stored) {
    return utf8 ? Shown(stored) : std::string(TrimTrailingBlanks(stored));
  };
  std::vector<std::string> fields = {
      std::to_string(n),
      text(u.name.substr(0, 31)),
      text(u.city.substr(0, 24)),
      "",
      IsoCall(u.lastCall, true),
      std::to_string(DownloadCount(r)),
      std::to_string(UploadCount(r)),
      IsoSubscription(u),
      std::to_string(SecurityLevel(r)),
      std::string(GraphicsExportText(GraphicsCode(r))),
      text(ProtocolExportText(ProtocolLetter(r))),
      std::to_string(CallCount(r)),
      std::to_string(std::min(u.margin, 72)),
      std::string(EchoOnExportText(EchoOn(r))),
  };
  for (PreferenceFlag flag : AllPreferenceFlags)
    fields.emplace_back(FlagExportText(flag, IsFlagSet(r, flag)));
  fields.push_back(text(std::string(LastCall(r))));
  fields.push_back(FormatPackedDate(SubscriptionDate(r)));
  return fields;
}

TEST_F(ReadBack, CsvFieldsComeBackByteForByte) {
  for (const bool utf8 : {false, true}) {
    std::vector<std::string> command = {"csv"};
    if (!utf8) command.push_back("--cp437");
    const auto rows =
        ReadBackOutput(command, utf8 ? "csv-utf8" : "csv-bytes", {"LastCall", "SubscriptionDate"});
    const std::vector<crafted::User> users = Users();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows[0].size(), 27u);
    EXPECT_EQ(Unhex(rows[0][0]), "RecordNumber");
    EXPECT_EQ(Unhex(rows[0][1]), "UserName");
    EXPECT_EQ(Unhex(rows[0][24]), "TurboKey");
    EXPECT_EQ(Unhex(rows[0][25]), "LastCallText");
    EXPECT_EQ(Unhex(rows[0][26]), "SubscriptionDateText");

    std::size_t row = 1;
    int odd = 0;
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (!IsListable(AsRecord(users[i]))) continue;
      ASSERT_LT(row, rows.size());
      const std::vector<std::string> expected =
          ExpectedCsv(static_cast<std::int64_t>(i) + 1, users[i], utf8);
      std::vector<std::string> got;
      for (const std::string& hex : rows[row]) got.push_back(Unhex(hex));
      EXPECT_EQ(got, expected) << "record " << i + 1;
      if (users[i].name.find_first_of("\",\r\n") != std::string::npos) ++odd;
      ++row;
    }
    EXPECT_EQ(row, rows.size()) << "one row per listable user and no more";
    EXPECT_GE(odd, 6) << "names with quotes, commas and line breaks were among them";
    int trimmed = 0;
    for (std::size_t i = 0; i < users.size(); ++i)
      if (IsListable(AsRecord(users[i])) && LastCall(AsRecord(users[i])).back() == ' ') ++trimmed;
    EXPECT_GE(trimmed, 1) << "last calls with trailing blanks were among them";

    // The last four, by value: as stored, or with the control bytes as the
    // screen's glyphs (♪ for CR, ◙ for LF).
    const auto field = [&](std::size_t fromEnd, std::size_t column) {
      return Unhex(rows[rows.size() - fromEnd][column]);
    };
    EXPECT_EQ(field(4, 1), "JOHN \"JD\" DOE");
    EXPECT_EQ(field(4, 2), "SPRINGFIELD, IL");
    EXPECT_EQ(field(4, 4), "1995-03-04") << "a last call without its time";
    EXPECT_EQ(field(4, 25), "03-04-95");
    EXPECT_EQ(field(3, 1), "COMMA, \"AND\" QUOTE");
    EXPECT_EQ(field(3, 2), "\"\"");
    EXPECT_EQ(field(3, 4), "1994-01-02 10:30");
    EXPECT_EQ(field(3, 7), "1993-09-15");
    EXPECT_EQ(field(3, 12), "72") << "a stored margin of 80";
    EXPECT_EQ(field(3, 25), "01-02-94 10:30");
    EXPECT_EQ(field(3, 26), "09-15-93");
    EXPECT_EQ(field(2, 1), utf8 ? "CR\u266aLF\u25d9BOTH\u266a\u25d9" : "CR\rLF\nBOTH\r\n");
    EXPECT_EQ(field(2, 2), utf8 ? "A,B\u266a\u25d9C" : "A,B\r\nC");
    EXPECT_EQ(field(1, 1), utf8 ? "M\xc3\x84LLER \xc3\x9c\xc3\x9f" : "M\x8eLLER \x9a\xe1");
    EXPECT_EQ(field(1, 2), utf8 ? "K\xc3\xb6LN" : "K\x94LN");
  }
}

TEST_F(ReadBack, JsonObjectsComeBackWithEveryDecodedField) {
  const auto rows = ReadBackOutput({"json", "--all"}, "json", {"LastCall", "SubscriptionDate"});
  const std::vector<crafted::User> users = Users();
  ASSERT_EQ(rows.size(), users.size()) << "--all: one object per record";
  int days = 0, nulls = 0;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const UserRecord r = AsRecord(users[i]);
    // The last call as the crafted records hold it, MM-DD-YY HH:MM, every
    // one a real day but the placeholders' 00-00-00; a date member reads
    // back as "d" and the day, "t" and the day and time with a T between,
    // or "z" for null.
    const std::string called(LastCall(r));
    const auto member = [](std::string iso) {
      if (iso.empty()) return std::string("z");
      if (iso.size() == 10) return "d" + iso;
      iso[10] = 'T';
      return "t" + iso;
    };
    const std::string lastCallDay = member(IsoCall(users[i].lastCall, true));
    const std::string subscriptionDay = member(IsoSubscription(users[i]));
    (subscriptionDay != "z" ? days : nulls)++;
    std::vector<std::string> expected = {
        "RecordNumber=n" + std::to_string(i + 1),
        "Listable=b" + std::string(IsListable(r) ? "1" : "0"),
        "UserName=s",
        "CityState=s",
        "SecurityLevel=n" + std::to_string(SecurityLevel(r)),
        "LastCall=" + lastCallDay,
        "LastCallText=s",
        "SubscriptionDate=" + subscriptionDay,
        "SubscriptionDateText=s",
        "CallCount=n" + std::to_string(CallCount(r)),
        "DownloadCount=n" + std::to_string(DownloadCount(r)),
        "UploadCount=n" + std::to_string(UploadCount(r)),
        "ProtocolLetter=s",
        "Protocol=s",
        "GraphicsCode=n" + std::to_string(GraphicsCode(r)),
        "Graphics=s",
        "Margin=n" + std::to_string(std::min(users[i].margin, 72)),
        "MarginStored=n" + std::to_string(users[i].margin),
        "EchoOn=b" + std::string(EchoOn(r) ? "1" : "0"),
        "PreferenceFlags=n" + std::to_string(PreferenceFlags(r)),
    };
    const char* flagNames[] = {"PromptBell",  "Expert",      "Nulls",     "UpperOnly",
                               "LineFeeds",   "BulletCheck", "ADownload", "QuesAnswer",
                               "MailWaiting", "HiLite",      "TurboKey"};
    for (std::size_t k = 0; k < AllPreferenceFlags.size(); ++k)
      expected.push_back(std::string(flagNames[k]) + "=b" +
                         (IsFlagSet(r, AllPreferenceFlags[k]) ? "1" : "0"));
    ASSERT_EQ(rows[i].size(), expected.size()) << "record " << i + 1;
    const auto text = [&](std::size_t k) {
      const std::string& pair = rows[i][k];
      return Unhex(pair.substr(pair.find('=') + 2));
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const std::string& pair = rows[i][k];
      // Strings are compared by value below; here only their names.
      if (expected[k].substr(expected[k].size() - 2) == "=s")
        EXPECT_EQ(pair.substr(0, expected[k].size()), expected[k]) << "record " << i + 1;
      else
        EXPECT_EQ(pair, expected[k]) << "record " << i + 1;
    }
    EXPECT_EQ(text(2), Shown(users[i].name.substr(0, 31))) << "record " << i + 1;
    EXPECT_EQ(text(3), Shown(users[i].city.substr(0, 24)));
    EXPECT_EQ(text(6), Shown(called));
    EXPECT_EQ(text(8), FormatPackedDate(SubscriptionDate(r)));
    // A single letter is no padded text: a blank stays.
    std::string letter;
    AppendUtf8(letter, Cp437ToUnicode(static_cast<std::uint8_t>(users[i].protocol)));
    EXPECT_EQ(text(12), letter);
    EXPECT_EQ(text(13), Shown(ProtocolExportText(ProtocolLetter(r))));
    EXPECT_EQ(text(15), GraphicsExportText(GraphicsCode(r)));
  }
  EXPECT_GT(days, 10) << "subscription dates that are real days were among them";
  EXPECT_GT(nulls, 10) << "and ones that are not";
  // Names by value: control bytes are the screen's glyphs, not escapes.
  const auto name = [&](std::size_t fromEnd) {
    const std::string& pair = rows[rows.size() - fromEnd][2];
    return Unhex(pair.substr(pair.find('=') + 2));
  };
  EXPECT_EQ(name(4), "JOHN \"JD\" DOE");
  EXPECT_EQ(name(2), "CR\u266aLF\u25d9BOTH\u266a\u25d9");
  EXPECT_EQ(name(1), "M\xc3\x84LLER \xc3\x9c\xc3\x9f");
}

// CSV and JSON give the same margin under the same name, record for
// record: the one the export and the form show, at most 72.
TEST_F(ReadBack, CsvAndJsonMarginAgreeRecordForRecord) {
  const auto csv = ReadBackOutput({"csv", "--all"}, "csv-utf8");
  const auto json = ReadBackOutput({"json", "--all"}, "json");
  const std::vector<crafted::User> users = Users();
  ASSERT_EQ(csv.size(), users.size() + 1);
  ASSERT_EQ(json.size(), users.size());
  ASSERT_EQ(Unhex(csv[0][12]), "Margin");
  int above = 0;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const std::string shown = std::to_string(std::min(users[i].margin, 72));
    EXPECT_EQ(Unhex(csv[i + 1][12]), shown) << "record " << i + 1;
    EXPECT_EQ(json[i][16], "Margin=n" + shown) << "record " << i + 1;
    EXPECT_EQ(json[i][17], "MarginStored=n" + std::to_string(users[i].margin));
    above += users[i].margin > 72;
  }
  EXPECT_GT(above, 5) << "stored margins above 72 were among them";
}

// Texts padded with NULs instead of blanks come back without them, and no
// NUL or other control byte reaches the reader, neither raw nor escaped;
// --cp437 still gives the bytes as stored.
TEST_F(ReadBack, NulPaddingAndControlBytesNeverReachTheReader) {
  const std::string nuls(31, '\0');
  std::vector<crafted::User> users(3);
  users[0].name = "JOHN DOE" + nuls;
  users[0].city = "AUSTIN, TX" + nuls;
  users[0].lastCall = "01-02-94" + nuls;
  users[1].name = "NUL\0 INSIDE \0\0"s + nuls;
  users[1].lastCall = std::string(14, '\0');
  users[2].name = "ESC\x1b[2J BELL\x07";
  dir.Write("USERS", crafted::File(users));

  for (const char* command : {"csv", "json"}) {
    const RunResult run = RunVxutil({command, "-u", dir.Path("USERS")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string body = run.out;
    for (const std::string end : {"\r\n", "\n"})
      for (std::size_t at; (at = body.find(end)) != std::string::npos;) body.erase(at, end.size());
    EXPECT_EQ(std::count_if(body.begin(), body.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
              0)
        << command << ": " << run.out;
    EXPECT_EQ(run.out.find("\\u00"), std::string::npos) << command << ": " << run.out;
  }
  const RunResult stored = RunVxutil({"csv", "--cp437", "-u", dir.Path("USERS")});
  EXPECT_NE(stored.out.find("JOHN DOE\0\0\0"s), std::string::npos) << "--cp437 keeps the bytes";

  const auto csv = ReadBackOutput({"csv"}, "csv-utf8", {"LastCall", "SubscriptionDate"});
  const auto json = ReadBackOutput({"json"}, "json", {"LastCall", "SubscriptionDate"});
  ASSERT_EQ(csv.size(), 4u);
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(Unhex(csv[1][1]), "JOHN DOE");
  EXPECT_EQ(Unhex(csv[1][2]), "AUSTIN, TX");
  EXPECT_EQ(Unhex(csv[1][4]), "1994-01-02");
  EXPECT_EQ(Unhex(csv[1][25]), "01-02-94");
  EXPECT_EQ(Unhex(csv[2][1]), "NUL  INSIDE") << "a NUL inside shows as the screen's blank";
  EXPECT_EQ(Unhex(csv[2][4]), "");
  EXPECT_EQ(Unhex(csv[2][25]), "");
  EXPECT_EQ(Unhex(csv[3][1]), "ESC\u2190[2J BELL\u2022");  // ← and •
  EXPECT_EQ(json[0][2], "UserName=s" + Hex("JOHN DOE"));
  EXPECT_EQ(json[0][3], "CityState=s" + Hex("AUSTIN, TX"));
  EXPECT_EQ(json[0][6], "LastCallText=s" + Hex("01-02-94"));
  EXPECT_EQ(json[1][2], "UserName=s" + Hex("NUL  INSIDE"));
  EXPECT_EQ(json[1][5], "LastCall=z");
  EXPECT_EQ(json[1][6], "LastCallText=s");
  EXPECT_EQ(json[2][2], "UserName=s" + Hex("ESC\u2190[2J BELL\u2022"));
}

// The CSV imported into sqlite3 as a user imports it (.import --csv) and
// ordered by LastCall, newest first, comes in the order of the calls' real
// days and times, across the turn of the century: 2000 after 1999, a time
// after the same day without one, and the rows without a real day last.
TEST_F(ReadBack, SqliteOrdersTheImportedCsvByTheRealLastCall) {
#ifndef VX_SQLITE3
  GTEST_SKIP() << "no sqlite3 in this build";
#else
  std::vector<crafted::User> users = crafted::Varied(193);
  const auto add = [&users](const char* name, const char* lastCall) {
    crafted::User u;
    u.name = name;
    u.lastCall = lastCall;
    users.push_back(u);
  };
  // Records 194 to 200, the newest calls in the reverse of their order.
  add("SAME DAY NO TIME", "12-30-04");
  add("SAME DAY EARLIER", "12-30-04 09:15");
  add("LAST OF THE NINETIES", "12-31-99 23:59");
  add("NEWEST CALLER", "12-30-04 18:30");
  add("FIRST OF TWO THOUSAND", "01-01-00 00:00");
  add("NO DATE", "");
  add("NO REAL DAY", "02-30-94 10:00");
  ASSERT_EQ(users.size(), 200u);
  dir.Write("USERS", crafted::File(users));
  const RunResult run = RunVxutil({"csv", "-u", dir.Path("USERS"), "-o", dir.Path("users.csv")});
  ASSERT_EQ(run.status, 0) << run.err;
  const RunResult query =
      RunProgram(VX_SQLITE3, {"-batch", ":memory:", ".import --csv " + dir.Path("users.csv") + " u",
                              "SELECT RecordNumber FROM u ORDER BY LastCall DESC, "
                              "CAST(RecordNumber AS INTEGER)",
                              "SELECT UserName FROM u ORDER BY LastCall DESC LIMIT 1"});
  ASSERT_EQ(query.status, 0) << query.err;
  ASSERT_EQ(query.err, "");
  std::vector<int> got;
  std::istringstream lines(query.out);
  for (std::string line; std::getline(lines, line);)
    if (line != "NEWEST CALLER") got.push_back(std::stoi(line));
  EXPECT_EQ(query.out.substr(query.out.size() - 14), "NEWEST CALLER\n") << query.out;

  // The order by the calls as the board meant them: the year from its two
  // digits, a real day only, the time when there is one.
  struct Call {
    std::vector<int> when;  // empty: no real day
    int record;
  };
  std::vector<Call> calls;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (!IsListable(AsRecord(users[i]))) continue;
    const std::string& text = users[i].lastCall;
    Call call{{}, static_cast<int>(i) + 1};
    if (text.size() >= 8) {
      const int month = std::atoi(text.substr(0, 2).c_str()),
                day = std::atoi(text.substr(3, 2).c_str()),
                yy = std::atoi(text.substr(6, 2).c_str());
      const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
      if (month >= 1 && month <= 12 && day >= 1 &&
          day <= kDays[month - 1] - (month == 2 && year % 4 != 0)) {
        call.when = {year, month, day, -1, -1};
        if (text.size() == 14)
          call.when = {year, month, day, std::atoi(text.substr(9, 2).c_str()),
                       std::atoi(text.substr(12, 2).c_str())};
      }
    }
    calls.push_back(call);
  }
  std::stable_sort(calls.begin(), calls.end(),
                   [](const Call& a, const Call& b) { return a.when > b.when; });
  std::vector<int> expected;
  for (const Call& call : calls) expected.push_back(call.record);
  EXPECT_EQ(got, expected);
  ASSERT_GE(expected.size(), 6u);
  EXPECT_EQ(std::vector<int>(expected.begin(), expected.begin() + 3),
            (std::vector<int>{197, 195, 194}))
      << "the newest call, the same day earlier, the same day without a time";
#endif
}

}  // namespace
}  // namespace vx::test
