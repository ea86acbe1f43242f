// vxutil's CSV and JSON read back by real parsers, Python's csv and json
// modules: every field of every row comes back as it was meant, names that
// hold double quotes, commas, CR and LF, NUL, ESC and bytes above 127
// included; the CSV as UTF-8 text without trailing blanks (or the bytes as
// stored with --cp437), the JSON dates as days datetime.date.fromisoformat
// reads, or null.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_users.h"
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

std::string Trimmed(std::string text, std::size_t width) {
  text.resize(std::min(text.size(), width));
  return std::string(TrimTrailingBlanks(text));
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

// The 25 fields a CSV row should read back as, in the file's bytes: the
// export's texts without their trailing blanks.
std::vector<std::string> ExpectedCsv(std::int64_t n, const crafted::User& u) {
  const UserRecord r = AsRecord(u);
  std::vector<std::string> fields = {
      std::to_string(n),
      Trimmed(u.name, 31),
      Trimmed(u.city, 24),
      "",
      std::string(TrimTrailingBlanks(LastCall(r))),
      std::to_string(DownloadCount(r)),
      std::to_string(UploadCount(r)),
      FormatPackedDate(SubscriptionDate(r)),
      std::to_string(SecurityLevel(r)),
      std::string(GraphicsExportText(GraphicsCode(r))),
      ProtocolExportText(ProtocolLetter(r)),
      std::to_string(CallCount(r)),
      std::to_string(ShownMargin(Margin(r))),
      std::string(EchoOnExportText(EchoOn(r))),
  };
  for (PreferenceFlag flag : AllPreferenceFlags)
    fields.emplace_back(FlagExportText(flag, IsFlagSet(r, flag)));
  for (std::string& field : fields) field = std::string(TrimTrailingBlanks(field));
  return fields;
}

TEST_F(ReadBack, CsvFieldsComeBackByteForByte) {
  for (const bool utf8 : {false, true}) {
    std::vector<std::string> command = {"csv"};
    if (!utf8) command.push_back("--cp437");
    const auto rows = ReadBackOutput(command, utf8 ? "csv-utf8" : "csv-bytes");
    const std::vector<crafted::User> users = Users();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows[0].size(), 25u);
    EXPECT_EQ(Unhex(rows[0][0]), "RecordNumber");
    EXPECT_EQ(Unhex(rows[0][1]), "UserName");
    EXPECT_EQ(Unhex(rows[0][24]), "TurboKey");

    std::size_t row = 1;
    int odd = 0;
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (!IsListable(AsRecord(users[i]))) continue;
      ASSERT_LT(row, rows.size());
      std::vector<std::string> expected = ExpectedCsv(static_cast<std::int64_t>(i) + 1, users[i]);
      if (utf8)
        for (std::string& field : expected) field = Cp437ToUtf8(field);
      std::vector<std::string> got;
      for (const std::string& hex : rows[row]) got.push_back(Unhex(hex));
      EXPECT_EQ(got, expected) << "record " << i + 1;
      if (expected[1].find_first_of("\",\r\n") != std::string::npos) ++odd;
      ++row;
    }
    EXPECT_EQ(row, rows.size()) << "one row per listable user and no more";
    EXPECT_GE(odd, 6) << "names with quotes, commas and line breaks were among them";
    int trimmed = 0;
    for (std::size_t i = 0; i < users.size(); ++i)
      if (IsListable(AsRecord(users[i])) && LastCall(AsRecord(users[i])).back() == ' ') ++trimmed;
    EXPECT_GE(trimmed, 1) << "last calls with trailing blanks were among them";

    // The last four, by value.
    const auto field = [&](std::size_t fromEnd, std::size_t column) {
      return Unhex(rows[rows.size() - fromEnd][column]);
    };
    EXPECT_EQ(field(4, 1), "JOHN \"JD\" DOE");
    EXPECT_EQ(field(4, 2), "SPRINGFIELD, IL");
    EXPECT_EQ(field(3, 1), "COMMA, \"AND\" QUOTE");
    EXPECT_EQ(field(3, 2), "\"\"");
    EXPECT_EQ(field(2, 1), "CR\rLF\nBOTH\r\n");  // only blanks are trailing blanks
    EXPECT_EQ(field(2, 2), "A,B\r\nC");
    EXPECT_EQ(field(1, 1), utf8 ? "M\xc3\x84LLER \xc3\x9c\xc3\x9f" : "M\x8eLLER \x9a\xe1");
    EXPECT_EQ(field(1, 2), utf8 ? "K\xc3\xb6LN" : "K\x94LN");
  }
}

// The day a date member should read back as: "d" and the ISO day, or "z"
// for null when the record holds no real day.
std::string ExpectedDay(int year, int month, int day, bool real) {
  if (!real) return "z";
  char text[48];
  std::snprintf(text, sizeof text, "d%04d-%02d-%02d", year, month, day);
  return text;
}

TEST_F(ReadBack, JsonObjectsComeBackWithEveryDecodedField) {
  const auto rows = ReadBackOutput({"json", "--all"}, "json", {"LastCall", "SubscriptionDate"});
  const std::vector<crafted::User> users = Users();
  ASSERT_EQ(rows.size(), users.size()) << "--all: one object per record";
  int days = 0, nulls = 0;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const UserRecord r = AsRecord(users[i]);
    // The last call as the crafted records hold it, MM-DD-YY HH:MM, every
    // one a real day but the placeholders' 00-00-00.
    const std::string called(LastCall(r));
    const int month = std::atoi(called.substr(0, 2).c_str());
    const int yy = std::atoi(called.substr(6, 2).c_str());
    const std::string lastCallDay = ExpectedDay(yy >= 80 ? 1900 + yy : 2000 + yy, month,
                                                std::atoi(called.substr(3, 2).c_str()), month != 0);
    const PackedDate sub = SubscriptionDate(r);
    const int subYear = 1980 + (sub.high >> 1), subMonth = (sub.high & 1) * 8 + (sub.low >> 5),
              subDay = sub.low & 31;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (subYear % 4 == 0 && subYear % 100 != 0) || subYear % 400 == 0;
    const bool subReal = subMonth >= 1 && subMonth <= 12 && subDay >= 1 &&
                         subDay <= kDays[subMonth - 1] - (subMonth == 2 && !leap);
    const std::string subscriptionDay = ExpectedDay(subYear, subMonth, subDay, subReal);
    (subReal ? days : nulls)++;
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
        "Margin=n" + std::to_string(Margin(r)),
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
    EXPECT_EQ(text(2), Cp437ToUtf8(Trimmed(users[i].name, 31))) << "record " << i + 1;
    EXPECT_EQ(text(3), Cp437ToUtf8(Trimmed(users[i].city, 24)));
    EXPECT_EQ(text(6), Cp437ToUtf8(TrimTrailingBlanks(LastCall(r))));
    EXPECT_EQ(text(8), FormatPackedDate(SubscriptionDate(r)));
    EXPECT_EQ(text(12), Cp437ToUtf8(std::string(1, ProtocolLetter(r))));
    EXPECT_EQ(text(13), Cp437ToUtf8(ProtocolExportText(ProtocolLetter(r))));
    EXPECT_EQ(text(15), GraphicsExportText(GraphicsCode(r)));
  }
  EXPECT_GT(days, 10) << "subscription dates that are real days were among them";
  EXPECT_GT(nulls, 10) << "and ones that are not";
  // Names by value: control bytes are characters of the string, not escapes.
  const auto name = [&](std::size_t fromEnd) {
    const std::string& pair = rows[rows.size() - fromEnd][2];
    return Unhex(pair.substr(pair.find('=') + 2));
  };
  EXPECT_EQ(name(4), "JOHN \"JD\" DOE");
  EXPECT_EQ(name(2), "CR\rLF\nBOTH\r\n");
  EXPECT_EQ(name(1), "M\xc3\x84LLER \xc3\x9c\xc3\x9f");
}

}  // namespace
}  // namespace vx::test
