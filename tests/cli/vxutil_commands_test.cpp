// The built vxutil run as a process on small crafted user files: each
// filter, show, check, every error path with its exit status and message,
// and --output, which replaces its file only on success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "crafted_users.h"
#include "listings/name_order.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

using crafted::User;

// Record numbers and what the filters look at:
//   1 ALICE ADAMS   10   01-05-94        5 dave dole   100  12-31-93
//   2 BOB BROWN     50   02-10-94        6 EVE EVANS    -5  02-29-96
//   3 CAROL CLARK    0   03-01-94        7 FRANK FOX   255  (no date)
//   4 NEWUSER slot  10   00-00-00        8 GINA GRAY    20  13-45-94
std::vector<User> FilterUsers() {
  const auto user = [](const char* name, int level, const char* lastCall) {
    User u;
    u.name = name;
    u.level = level;
    u.lastCall = lastCall;
    return u;
  };
  return {user("ALICE ADAMS", 10, "01-05-94 08:00"),
          user("BOB BROWN", 50, "02-10-94 09:00"),
          user("CAROL CLARK", 0, "03-01-94 10:00"),
          crafted::Placeholder(),
          user("dave dole", 100, "12-31-93 11:00"),
          user("EVE EVANS", -5, "02-29-96 12:00"),
          user("FRANK FOX", 255, ""),
          user("GINA GRAY", 20, "13-45-94 13:00")};
}

class VxutilCommands : public ::testing::Test {
 protected:
  void SetUp() override { dir.Write("USERS", crafted::File(FilterUsers())); }

  RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--users", dir.Path("USERS")});
    return RunVxutil(args);
  }

  // The record numbers of a CSV output: the first field of every row.
  static std::vector<int> CsvRecords(const std::string& csv) {
    std::vector<int> records;
    std::size_t at = csv.find("\r\n");  // past the header
    while (at != std::string::npos && at + 2 < csv.size()) {
      at += 2;
      records.push_back(std::stoi(csv.substr(at, csv.find(',', at) - at)));
      at = csv.find("\r\n", at);
    }
    return records;
  }

  TempDir dir;
};

// ---- filters ----

TEST_F(VxutilCommands, EachFilterTakesItsRecords) {
  struct Case {
    std::vector<std::string> filters;
    std::vector<int> records;
  };
  const Case cases[] = {
      {{}, {1, 2, 5, 7, 8}},
      {{"--all"}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{"--level", "20"}, {2, 5, 7, 8}},
      {{"--level", "10-50"}, {1, 2, 8}},
      {{"--level", "101-254"}, {}},
      {{"--all", "--level", "-5-0"}, {3, 6}},
      {{"--all", "--level", "-32768--1"}, {6}},
      {{"--called-since", "01-06-94"}, {2}},
      {{"--called-since", "12-31-93"}, {1, 2, 5}},
      {{"--called-before", "01-06-94"}, {1, 5}},
      {{"--called-before", "01-05-94"}, {5}},
      {{"--called-since", "01-01-94", "--called-before", "02-01-94"}, {1}},
      {{"--all", "--called-since", "01-01-96"}, {6}},
      {{"--name", "*a*"}, {1, 5, 7, 8}},
      {{"--name", "?O*"}, {2}},
      {{"--name", "DAVE*"}, {5}},
      {{"--name", "ALICE"}, {}},
      {{"--name", "alice adams"}, {1}},
      {{"--all", "--name", "NEWUSER"}, {4}},
      {{"--name", "NEWUSER"}, {}},
      {{"--level", "10-100", "--name", "*D*", "--called-before", "01-01-94"}, {5}},
      {{"--called-since", "1994-01-06"}, {2}},
      {{"--called-before", "1994-01-05"}, {5}},
      {{"--called-since", "1994-01-01", "--called-before", "02-01-94"}, {1}},
      {{"--all", "--called-since", "1996-02-29"}, {6}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"csv"};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    const RunResult run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string label;
    for (const std::string& f : c.filters) label += f + " ";
    EXPECT_EQ(CsvRecords(run.out), c.records) << label;
  }
}

// A day given in ISO form selects what the same day in the stored form
// selects, on both sides of the turn of the century.
TEST_F(VxutilCommands, DaysInEitherFormSelectTheSameUsers) {
  dir.Write("USERS", crafted::File(crafted::Varied(300)));  // calls from 1985 to 2004
  const std::size_t all = CsvRecords(Run({"csv"}).out).size();
  struct Case {
    std::vector<std::string> iso, stored;
  };
  const Case cases[] = {
      {{"--called-since", "1995-01-01"}, {"--called-since", "01-01-95"}},
      {{"--called-before", "1995-01-01"}, {"--called-before", "01-01-95"}},
      {{"--called-since", "2000-01-01"}, {"--called-since", "01-01-00"}},
      {{"--called-since", "1999-06-15", "--called-before", "2002-02-28"},
       {"--called-since", "06-15-99", "--called-before", "02-28-02"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> iso = {"csv"}, stored = {"csv"};
    iso.insert(iso.end(), c.iso.begin(), c.iso.end());
    stored.insert(stored.end(), c.stored.begin(), c.stored.end());
    const RunResult byIso = Run(iso), byStored = Run(stored);
    ASSERT_EQ(byIso.status, 0) << byIso.err;
    EXPECT_EQ(byIso.out, byStored.out) << c.iso[1];
    const std::size_t taken = CsvRecords(byIso.out).size();
    EXPECT_GT(taken, 0u) << c.iso[1];
    EXPECT_LT(taken, all) << c.iso[1];
  }
}

TEST_F(VxutilCommands, FiltersApplyToEveryOutputThatTakesThem) {
  const std::vector<std::string> filter = {"--level", "50-100"};  // records 2 and 5
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), filter.begin(), filter.end());
    return Run(args);
  };
  const RunResult exported = run({"export"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out.substr(0, 12), "\"BOB BROWN\",");
  EXPECT_NE(exported.out.find("\r\n\"dave dole\","), std::string::npos);
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 2);

  const RunResult json = run({"json"});
  EXPECT_EQ(json.out.substr(0, 17), "{\"RecordNumber\":2");
  EXPECT_NE(json.out.find("\n{\"RecordNumber\":5,"), std::string::npos);
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);

  const RunResult list = run({"list", "--sort", "--desc"});
  EXPECT_EQ(list.out.substr(0, 9), "dave dole");  // lower case sorts after upper case
  EXPECT_EQ(list.out.substr(74, 9), "BOB BROWN");
  EXPECT_EQ(list.out.size(), 2u * 74);

  const RunResult report = run({"report"});
  EXPECT_NE(report.out.find("\r\nBOB BROWN  "), std::string::npos);
  EXPECT_NE(report.out.find("\r\ndave dole  "), std::string::npos);
  EXPECT_EQ(report.out.find("ALICE"), std::string::npos);
}

TEST_F(VxutilCommands, FiltersLookAtTheStoredNameBeforeLastFirst) {
  const RunResult stored = Run({"list", "--last-first", "--name", "BOB*"});
  EXPECT_EQ(stored.out.substr(0, 10), "BROWN, BOB");
  const RunResult converted = Run({"list", "--last-first", "--name", "BROWN*"});
  EXPECT_EQ(converted.status, 0);
  EXPECT_EQ(converted.out, "");
}

// Names alike far past their first twelve letters, many of one stem and
// a few of another, come out in the order of their whole names both ways.
TEST_F(VxutilCommands, SortedListOrdersNamesAlikeInTheirFirstLetters) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i)
    names.push_back("MARY ELIZABETH " +
                    std::string{static_cast<char>('A' + i / 8), static_cast<char>('A' + i % 8)});
  for (char last : std::string("ABCDE")) names.push_back(std::string("ROBERT JAMESON ") + last);
  std::vector<User> users;
  for (std::size_t i = 0; i < names.size(); ++i) {
    User u;
    u.name = names[i * 7 % names.size()];  // not in name order
    users.push_back(u);
  }
  dir.Write("USERS", crafted::File(users));
  std::vector<std::string> ascending = names;
  std::sort(ascending.begin(), ascending.end());
  for (const bool descending : {false, true}) {
    std::vector<std::string> args = {"list", "--sort"};
    if (descending) args.emplace_back("--desc");
    const RunResult run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> listed;  // the names, blanks after them dropped
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
         at = end + 1) {
      const std::string name = run.out.substr(at, 27);
      listed.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    std::vector<std::string> expected = ascending;
    if (descending) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << (descending ? "--desc" : "A to Z");
  }
}

TEST_F(VxutilCommands, AllShowsUnlistableRecordsInJson) {
  const RunResult run = Run({"json", "--all", "--level", "0-0"});
  EXPECT_EQ(run.out.substr(0, 35), "{\"RecordNumber\":3,\"Listable\":false,");
  EXPECT_EQ(run.out.find("\"Password\""), std::string::npos);
  EXPECT_EQ(run.out.find("SECRET"), std::string::npos) << "the password is never written";
}

// ---- show ----

TEST_F(VxutilCommands, ShowFindsAsTheFindToolFinds) {
  std::vector<User> users = FilterUsers();
  User again;
  again.name = "ALICE ADAMS";
  again.level = 99;
  users.push_back(again);  // record 9: the same name again
  dir.Write("USERS", crafted::File(users));
  struct Case {
    std::vector<std::string> name;
    int status;
    const char* number;  // the Number line, when found
  };
  const Case cases[] = {
      {{"alice", "adams"}, 0, "1"},    // typed in lower case; the first of two
      {{"ALICE ADAMS   "}, 0, "1"},    // trailing blanks go
      {{" ALICE ADAMS"}, 4, nullptr},  // a leading blank stays
      {{"dave dole"}, 4, nullptr},     // stored in lower case: never found
      {{"carol clark"}, 0, "3"},       // unlistable records are found too
      {{"newuser"}, 0, "4"},           // the placeholder as well
      {{"ALICE"}, 4, nullptr},         // the whole name, no pattern
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"show"};
    args.insert(args.end(), c.name.begin(), c.name.end());
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, c.status) << c.name[0] << run.err;
    if (c.number) {
      EXPECT_NE(run.out.find("\nNumber       : " + std::string(c.number) + "\n"), std::string::npos)
          << run.out;
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "vxutil: No User by that name found! All records have been checked!\n");
    }
  }
}

TEST_F(VxutilCommands, ShowWritesEveryValueOfTheForm) {
  User u;
  u.name = "JOHN DOE";
  u.city = "SPRINGFIELD, IL";
  u.lastCall = "01-02-94 10:30";
  u.protocol = 'q';
  u.graphics = 5;
  u.margin = -5;
  u.flags = 0x0F3F;  // every named flag but bit 7 and 6
  u.calls = 73;      // byte 48 is "I": echo off
  dir.Write("USERS", crafted::File({u}));
  const RunResult run = Run({"show", "JOHN DOE"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Users Name   : JOHN DOE\n"
            "Number       : 1\n"
            "City/State   : SPRINGFIELD, IL\n"
            "Passwrd      : ********\n"
            "Sub Date     : 09-15-93\n"
            "Last Call    : 01-02-94\n"
            "Calls        : 73\n"
            "Sec Level    : 10\n"
            "Protocol     : q  (Unk)\n"
            "Graphic      : Color\n"
            "Number DLs   : 12\n"
            "Number ULs   : 3\n"
            "Bullet Check : YES\n"
            "Echo On      : NO\n"
            "Prompt Bell  : ON\n"
            "Upper/Lower  : UPPER\n"
            "Expert       : YES\n"
            "Line Feeds   : YES\n"
            "Ques Answer  : YES\n"
            "Margin       : -5\n"
            "Mail Waiting : YES\n"
            "TurboKey     : ON\n"
            "HiLite       : ON\n"
            "A Download   : NO\n"
            "Nulls        : ON\n");
  EXPECT_EQ(run.out.find("SECRET"), std::string::npos);
}

TEST_F(VxutilCommands, ShowNamesAreReadAsUtf8) {
  User u;
  u.name = "M\x8eLLER";  // Ä in code page 437
  dir.Write("USERS", crafted::File({u}));
  const RunResult run = Run({"show", "--utf8", "m\xc3\x84ller"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Users Name   : M\xc3\x84LLER");
}

// No NUL or other control byte of a name, city or last call reaches
// another program through the outputs in UTF-8: trailing NULs are trimmed
// as blanks are, the rest shows as the screen's glyphs, and only the line
// ends are controls. --cp437 keeps the stored bytes.
TEST_F(VxutilCommands, NoNulOrControlByteReachesAnotherProgram) {
  // show finds a name as vx's find tool does, trailing blanks removed but
  // not NULs: the NUL-padded name is the second user's.
  User blankPadded, nulPadded;
  blankPadded.name = "JOHN DOE";
  blankPadded.city = "A\rB\x1b" + std::string(21, '\0');
  blankPadded.lastCall = "01-02-94" + std::string(6, '\0');
  nulPadded.name = "JANE ROE" + std::string(23, '\0');
  dir.Write("USERS", crafted::File({blankPadded, nulPadded}));
  struct Case {
    std::vector<std::string> command;
    std::string lineEnd;
    std::vector<std::string> expected;  // pieces of the output
  };
  const Case cases[] = {
      {{"csv"}, "\r\n", {"\r\n1,JOHN DOE,A\u266aB\u2190,,1994-01-02,", "\r\n2,JANE ROE,"}},
      {{"json"},
       "\n",
       {"\"UserName\":\"JOHN DOE\",\"CityState\":\"A\u266aB\u2190\",",
        "\"LastCallText\":\"01-02-94\"", "\"UserName\":\"JANE ROE\","}},
      {{"list"}, "\n", {"A\u266aB\u2190", "JANE ROE"}},
      {{"show", "JOHN DOE"}, "\n", {"\nCity/State   : A\u266aB\u2190\n"}},
  };
  for (const Case& c : cases) {
    const RunResult run = Run(c.command);
    ASSERT_EQ(run.status, 0) << c.command[0] << ": " << run.err;
    for (const std::string& piece : c.expected)
      EXPECT_NE(run.out.find(piece), std::string::npos) << c.command[0] << ": " << run.out;
    std::string body = run.out;
    for (std::size_t at; (at = body.find(c.lineEnd)) != std::string::npos;)
      body.erase(at, c.lineEnd.size());
    EXPECT_EQ(std::count_if(body.begin(), body.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
              0)
        << c.command[0] << ": " << run.out;
  }
  for (const char* command : {"csv", "list"}) {
    const RunResult stored = Run({command, "--cp437"});
    EXPECT_NE(stored.out.find("A\rB\x1b"), std::string::npos) << command << ": " << stored.out;
  }
}

// ---- check ----

TEST_F(VxutilCommands, CheckOfACleanFileSaysSoAndEndsWithZero) {
  std::vector<User> users = FilterUsers();
  users.erase(users.begin() + 7);           // GINA GRAY's last call is no real day
  users.push_back(crafted::Placeholder());  // a second empty slot is no duplicate
  dir.Write("USERS", crafted::File(users));
  const RunResult run = Run({"check"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "file size: 1024 bytes\n"
            "records: 8\n"
            "listable records: 4\n"
            "partial last record: none\n"
            "duplicate names: none\n"
            "impossible dates: none\n"
            "names with control bytes: none\n"
            "result: clean\n");
}

// A date never set is no impossible date: a subscription date of the two
// bytes 0 (00-00-80), a last call that is blank or 00-00-00. Any other
// date that names no real day is, 00-01-80 (month 0) among them.
TEST_F(VxutilCommands, CheckTakesDatesNeverSetForNoProblem) {
  const auto user = [](const char* name, std::uint8_t high, std::uint8_t low,
                       const char* lastCall) {
    User u;
    u.name = name;
    u.subHigh = high;
    u.subLow = low;
    u.lastCall = lastCall;
    return u;
  };
  dir.Write("USERS", crafted::File({user("NEVER SUBSCRIBED", 0, 0, "01-02-94 10:30"),
                                    user("NEVER CALLED", 0x1B, 0x2F, ""),
                                    user("ZERO CALL", 0, 0, "00-00-00"),
                                    user("MONTH ZERO", 0, 1, "01-02-94")}));
  const RunResult run = Run({"check"});
  EXPECT_EQ(run.status, 3) << run.out;
  EXPECT_NE(run.out.find("impossible dates: 1\n"
                         "  record 4: subscription date \"00-01-80\"\n"
                         "names with control bytes: none\n"),
            std::string::npos)
      << run.out;
}

TEST_F(VxutilCommands, CheckListsEveryKindOfProblemAndEndsWithThree) {
  std::vector<User> users = FilterUsers();
  User bad;
  bad.name = "ALICE ADAMS";  // record 9: a duplicate of record 1
  bad.subHigh = 0x1B;        // 1993, month 13, day 0
  bad.subLow = 0xA0;
  users.push_back(bad);
  User control;
  control.name = "TAB\tNAME";  // record 10
  control.lastCall = "02-29-93 10:00";
  users.push_back(control);
  dir.Write("USERS", crafted::File(users) + std::string(65, 'x'));
  const RunResult run = Run({"check"});
  EXPECT_EQ(run.status, 3) << run.out;
  EXPECT_EQ(run.out,
            "file size: 1345 bytes\n"
            "records: 11\n"
            "listable records: 7\n"
            "partial last record: 65 bytes, counted as record 11, which cannot be read whole "
            "(Input past end)\n"
            "duplicate names: 1\n"
            "  \"ALICE ADAMS\": records 1, 9\n"
            "impossible dates: 3\n"
            "  record 8: last call \"13-45-94\"\n"
            "  record 9: subscription date \"13-00-93\"\n"
            "  record 10: last call \"02-29-93\"\n"
            "names with control bytes: 1\n"
            "  record 10: \"TAB\\x09NAME\"\n"
            "result: 6 problems\n");

  dir.Write("USERS", crafted::File(FilterUsers()) + std::string(30, 'x'));
  const RunResult shortTail = Run({"check"});
  EXPECT_EQ(shortTail.status, 3);
  EXPECT_NE(shortTail.out.find("partial last record: 30 bytes, not counted as a record\n"),
            std::string::npos)
      << shortTail.out;
}

// ---- errors and their exit status ----

TEST_F(VxutilCommands, EveryFileErrorHasItsTextAndStatusTwo) {
  dir.Write("sub/VX.CFG", "");
  std::filesystem::create_directory(dir.Path("adir"));
  dir.Write("partial", crafted::File(FilterUsers()) + std::string(65, 'x'));
  struct Case {
    std::vector<std::string> args;
    std::string cwd;      // "" = the test's directory
    std::string config;   // VX.CFG written there first, when not empty
    std::string message;  // all of standard error
  };
  const std::string users = dir.Path("USERS");
  // Host paths give the host's reason; what the program finds itself
  // (through VX.CFG's drive letters, a record cut short) its own text.
  const std::vector<Case> cases = {
      {{"export"}, "nocfg", "", "vxutil: VX.CFG: File not found\n"},
      {{"export"}, "cfg1", "D:\\MISSING\r\n", "vxutil: D:\\MISSING: File not found\n"},
      {{"export"}, "cfg2", "D:\\NODIR\\USERS\r\n", "vxutil: D:\\NODIR\\USERS: Path not found\n"},
      {{"export"}, "cfg3", "Q:\\USERS\r\n", "vxutil: Q:\\USERS: Invalid drive spec\n"},
      {{"export"}, "cfg4", "D:\\\x1b[2J\r\n", "vxutil: D:\\\\x1b[2J: File not found\n"},
      {{"export"}, "sub", "", "vxutil: VX.CFG: it names no user file\n"},
      {{"export", "--users", dir.Path("missing")},
       "",
       "",
       "vxutil: " + dir.Path("missing") + ": No such file or directory\n"},
      {{"export", "--users", dir.Path("nodir/USERS")},
       "",
       "",
       "vxutil: " + dir.Path("nodir/USERS") + ": No such file or directory\n"},
      {{"export", "--users", dir.Path("adir")},
       "",
       "",
       "vxutil: " + dir.Path("adir") + ": Is a directory\n"},
      {{"export", "--users", dir.Path("USERS") + "/x"},
       "",
       "",
       "vxutil: " + dir.Path("USERS") + "/x: Not a directory\n"},
      {{"report", "--users", dir.Path("partial")},
       "",
       "",
       "vxutil: " + dir.Path("partial") + ": Input past end\n"},
      {{"list", "--sort", "--users", dir.Path("partial")},
       "",
       "",
       "vxutil: " + dir.Path("partial") + ": Input past end\n"},
      {{"show", "--users", dir.Path("partial"), "NOBODY"},
       "",
       "",
       "vxutil: " + dir.Path("partial") + ": Input past end\n"},
      {{"export", "--users", users, "--output", dir.Path("nodir/out")},
       "",
       "",
       "vxutil: " + dir.Path("nodir/out") + ": No such file or directory\n"},
      {{"export", "--users", users, "--output", dir.Path("adir")},
       "",
       "",
       "vxutil: " + dir.Path("adir") + ": Is a directory\n"},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    if (!c.cwd.empty()) {
      std::filesystem::create_directories(dir.Path(c.cwd));
      if (!c.config.empty()) dir.Write(c.cwd + "/VX.CFG", c.config);
      settings.directory = dir.Path(c.cwd);
      settings.env = {{"VX_DRIVES", "D=" + dir.Root()}};
    }
    const RunResult run = RunVxutil(c.args, settings);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, c.message);
  }
}

// VX.CFG is the start directory's even when no drive letter holds that
// directory: with all 26 letters mapped elsewhere, the VX.CFG in the root
// of the current drive C is never read in its place.
TEST_F(VxutilCommands, VxCfgIsTheStartDirectorysWhenNoDriveHoldsIt) {
  std::string drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string folder = std::string("drives/") + letter;
    std::filesystem::create_directories(dir.Path(folder));
    drives += std::string(drives.empty() ? "" : ";") + letter + "=" + dir.Path(folder);
  }
  dir.Write("drives/C/VX.CFG", "C:\\DECOY\r\n");
  dir.Write("drives/C/DECOY", crafted::File({crafted::Placeholder()}));
  dir.Write("drives/D/USERS", dir.Read("USERS"));
  std::filesystem::create_directory(dir.Path("start"));
  RunSettings settings;
  settings.directory = dir.Path("start");
  settings.env = {{"VX_DRIVES", drives}};

  RunResult run = RunVxutil({"export"}, settings);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: VX.CFG: File not found\n");
  EXPECT_EQ(run.out, "");

  dir.Write("start/VX.CFG", "D:\\USERS\r\n");
  run = RunVxutil({"export"}, settings);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Run({"export"}).out);
  EXPECT_NE(run.out, "");
}

TEST_F(VxutilCommands, ASortBeyondItsLimitIsRefusedWithTheLimitsOwnMessage) {
  // A sparse file one record longer than the sorted order holds: refused
  // before a byte of it is read, in words that name the limit.
  const std::string huge = dir.Path("huge");
  const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>((kMostSortedRecords + 1) * 128)), 0);
  close(fd);
  for (const char* command : {"list", "report"}) {
    const RunResult run = RunVxutil({command, "--sort", "--users", huge});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.err, "vxutil: " + huge + ": more than " + std::to_string(kMostSortedRecords) +
                           " records cannot be sorted\n");
    EXPECT_EQ(run.out, "");
  }
}

// Memory the sort itself cannot get, once the users are loaded, fails the
// command with the same words, not by ending the program. The address
// space is limited (prlimit, of util-linux) to what a small sort takes
// plus the 64 bytes a user of a larger file is loaded in (its name and
// the other shown fields) and a thread's stack: the users fit, their keys
// do not; with room for their keys too, and the stacks of the sort's
// threads, the same command succeeds. The sanitizers' shadow memory takes
// any such limit, so their build skips this.
TEST_F(VxutilCommands, MemoryTheSortCannotGetFailsTheCommandWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/prlimit";
  const auto limited = [](std::int64_t bytes, const std::vector<std::string>& args) {
    std::vector<std::string> words = {"--as=" + std::to_string(bytes), VXUTIL_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/prlimit", words);
  };
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  std::int64_t base = 0;  // the least a sort of three users runs in, to a MiB
  for (std::int64_t mib = 2; mib <= 256 && base == 0; ++mib)
    if (limited(mib * kMiB, {"list", "--sort", "--users", dir.Path("USERS")}).status == 0)
      base = mib * kMiB;
  ASSERT_GT(base, 0);
  constexpr std::int64_t kUsers = 400000;  // 26 MB of users, 13 MB of keys
  const std::string large = dir.Path("large");
  const int fd = open(large.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kUsers * 128)), 0);
  close(fd);
  const std::int64_t users =
      kUsers * static_cast<std::int64_t>(sizeof(ShownName) + sizeof(ShownFields));
  for (const char* command : {"list", "report"}) {
    const RunResult failed =
        limited(base + users + 8 * kMiB, {command, "--sort", "--users", large});
    EXPECT_EQ(failed.status, 2) << command << ": " << failed.err;
    EXPECT_EQ(failed.err, "vxutil: " + large + ": Out of memory\n");
    EXPECT_EQ(failed.out, "");
    const RunResult roomy =
        limited(base + users + kUsers * 32 + 40 * kMiB, {command, "--sort", "--users", large});
    EXPECT_EQ(roomy.status, 0) << command << ": " << roomy.err;
  }
}

// A malformed VX_DRIVES is refused as vx refuses it, before VX.CFG is
// read; with --users the drive letters play no part.
TEST_F(VxutilCommands, AMalformedDriveSettingIsRefused) {
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  RunSettings settings{dir.Root(), {{"VX_DRIVES", "D=" + dir.Root() + ";bogus"}}, ""};
  const RunResult run = RunVxutil({"export"}, settings);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: VX_DRIVES: \"bogus\": not LETTER=DIRECTORY\n");
  EXPECT_EQ(run.out, "");
  const RunResult byPath = RunVxutil({"export", "-u", dir.Path("USERS")}, settings);
  EXPECT_EQ(byPath.status, 0) << byPath.err;

  // A drive whose folder is not there is refused the same way.
  settings.env = {{"VX_DRIVES", "C=/;D=" + dir.Root() + "/nowhere"}};
  const RunResult missing = RunVxutil({"export"}, settings);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "vxutil: VX_DRIVES: \"D=" + dir.Root() + "/nowhere\": No such file or directory\n");
  EXPECT_EQ(missing.out, "");
}

// VX.CFG is opened for reading only: a cron user may read a VX.CFG of
// mode 0444 that another user owns. As root no permission bit denies, so
// the run changes to the user nobody (setpriv, of util-linux).
TEST_F(VxutilCommands, AReadOnlyConfigurationOfAnotherUserIsRead) {
  if (geteuid() != 0) GTEST_SKIP() << "changing to another user needs root";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv";
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  ASSERT_EQ(chmod(dir.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.Path("VX.CFG").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.Path("USERS").c_str(), 0444), 0);
  const RunResult run =
      RunProgram("/usr/bin/setpriv",
                 {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VXUTIL_BINARY, "export"},
                 {dir.Root(), {{"VX_DRIVES", "D=" + dir.Root()}}, ""});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Run({"export"}).out);
}

// Only VX.CFG's first line, at most 1 KiB of it, is read: a VX.CFG of
// 100 MB costs no memory to speak of, and its message stays short.
TEST_F(VxutilCommands, AHundredMegabyteConfigurationCostsNoMemory) {
  const auto peak = [this](const std::string& config, std::int64_t padTo) {
    dir.Write("VX.CFG", config);
    if (padTo > 0) {
      EXPECT_EQ(truncate(dir.Path("VX.CFG").c_str(), padTo), 0);
    }
    return RunVxutil({"export"}, {dir.Root(), {{"VX_DRIVES", "D=" + dir.Root()}}, ""});
  };
  const RunResult small = peak("D:\\USERS\r\n", 0);
  const RunResult huge = peak("D:\\USERS\r\n", std::int64_t{100} << 20);
  ASSERT_EQ(small.status, 0) << small.err;
  ASSERT_EQ(huge.status, 0) << huge.err;
  EXPECT_EQ(huge.out, small.out);
  EXPECT_LT(huge.maxResidentKiB - small.maxResidentKiB, 16 * 1024) << "KiB more";
  // One line of 100 MB: the spec is its first 1022 bytes, and so is the
  // name in the message.
  const RunResult line = peak(std::string(2000, 'X'), std::int64_t{100} << 20);
  EXPECT_EQ(line.status, 2);
  EXPECT_EQ(line.err, "vxutil: " + std::string(1022, 'X') + ": Bad filename\n");
  EXPECT_LT(line.maxResidentKiB - small.maxResidentKiB, 16 * 1024) << "KiB more";
}

// ---- pipes, FIFOs and standard input ----

// A shell runs the pipe, with the user file and vxutil as $1 and $2.
RunResult Shell(const std::string& script, const std::string& users) {
  return RunProgram("/bin/sh", {"-c", script, "sh", users, VXUTIL_BINARY});
}

TEST_F(VxutilCommands, AUserFileFromAPipeGivesTheSameBytes) {
  dir.Write("USERS", crafted::File(crafted::Varied(700)));  // more than one read's worth
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"export"},
                                             {"report", "--sort"},
                                             {"report"},
                                             {"csv"},
                                             {"json"},
                                             {"list", "--sort", "--desc"},
                                             {"check"}}) {
    std::string words;
    for (const std::string& word : command) words += " " + word;
    const RunResult direct = Run(command);
    ASSERT_EQ(direct.status, command[0] == "check" ? 3 : 0) << direct.err;
    const RunResult piped = Shell("cat \"$1\" | \"$2\"" + words + " -u - -o -", dir.Path("USERS"));
    EXPECT_EQ(piped.status, direct.status) << words << ": " << piped.err;
    EXPECT_EQ(piped.out, direct.out) << words;
    EXPECT_EQ(piped.err, direct.err) << words;
    // The options before the command, the pipe by its /dev/stdin name.
    const RunResult before =
        Shell("cat \"$1\" | \"$2\" -u /dev/stdin -o -" + words, dir.Path("USERS"));
    EXPECT_EQ(before.out, direct.out) << words << ": " << before.err;
  }
  // stats counts a pipe as it counts the file; only the title line, which
  // names the source, differs.
  const auto afterTitle = [](const std::string& text) { return text.substr(text.find('\n')); };
  const RunResult direct = Run({"stats"});
  ASSERT_EQ(direct.status, 0) << direct.err;
  const RunResult piped = Shell("cat \"$1\" | \"$2\" stats -u -", dir.Path("USERS"));
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out.rfind("User file: -\n", 0), 0u) << piped.out;
  EXPECT_EQ(afterTitle(piped.out), afterTitle(direct.out));

  // A write past the file size limit fails like a full disk: reported,
  // and the output file never half written.
  const RunResult limited =
      Shell("ulimit -f 8; \"$2\" export -u \"$1\" -o \"$1.out\"", dir.Path("USERS"));
  EXPECT_EQ(limited.status, 2) << limited.err;
  EXPECT_EQ(limited.err, "vxutil: " + dir.Path("USERS.out") + ": File too large\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("USERS.out")));

  // A pipe that ends inside a record reads as a file cut there does.
  dir.Write("partial", crafted::File(crafted::Varied(3)) + std::string(65, 'x'));
  const RunResult cut = Shell("cat \"$1\" | \"$2\" export -u -", dir.Path("partial"));
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.err, "vxutil: standard input: Input past end\n");
  EXPECT_EQ(cut.out, RunVxutil({"export", "-u", dir.Path("partial")}).out);
  const RunResult ignored =
      Shell("head -c 414 \"$1\" | \"$2\" check -u -", dir.Path("USERS"));  // 3 records and 30 bytes
  EXPECT_NE(ignored.out.find("file size: 414 bytes\nrecords: 3\n"), std::string::npos)
      << ignored.out;
  EXPECT_NE(ignored.out.find("partial last record: 30 bytes, not counted"), std::string::npos);
}

TEST_F(VxutilCommands, AFifoIsReadAsItComes) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const RunResult direct = Run({"report", "--sort"});
  ASSERT_EQ(direct.status, 0);
  // The writer comes after vxutil opened the FIFO, which waits for it.
  const RunResult fifo = RunProgram(
      "/bin/sh", {"-c", "(sleep 1; cat \"$1\" > \"$2\") & exec \"$3\" report --sort -u \"$2\"",
                  "sh", dir.Path("USERS"), dir.Path("fifo"), VXUTIL_BINARY});
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(fifo.out, direct.out);
  // Process substitution gives a pipe by a /dev/fd name.
  if (access("/bin/bash", X_OK) == 0) {
    const RunResult substituted = RunProgram(
        "/bin/bash",
        {"-c", "\"$2\" report --sort -u <(cat \"$1\")", "bash", dir.Path("USERS"), VXUTIL_BINARY});
    EXPECT_EQ(substituted.status, 0) << substituted.err;
    EXPECT_EQ(substituted.out, direct.out);
  }
}

TEST_F(VxutilCommands, OutputToAFifoWaitsForItsReader) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const RunResult direct = Run({"report", "--sort"});
  ASSERT_EQ(direct.status, 0);
  // The reader comes after vxutil began to open the FIFO, which waits for
  // it as any writer of a FIFO does; the status is vxutil's.
  const RunResult fifo = RunProgram(
      "/bin/sh",
      {"-c",
       "\"$3\" report --sort -u \"$1\" -o \"$2\" & w=$!; sleep 1; timeout 20 cat \"$2\"; wait $w",
       "sh", dir.Path("USERS"), dir.Path("fifo"), VXUTIL_BINARY});
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(fifo.out, direct.out);
}

// A terminal as the user file would wait for typed records; it is refused.
TEST_F(VxutilCommands, ATerminalIsNoUserFile) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const RunResult run = RunVxutil({"export", "--users", slave});
  close(master);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: " + slave + ": a terminal is no user file\n");
}

TEST_F(VxutilCommands, ReadsUpToTheRecordThatFailsThenStopsWithStatusTwo) {
  dir.Write("USERS", crafted::File(FilterUsers()) + std::string(65, 'x'));
  const RunResult run = Run({"export"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5) << "every listable record before";
  // A match before the short record is found, as the find tool finds it.
  const RunResult found = Run({"show", "ALICE ADAMS"});
  EXPECT_EQ(found.status, 0) << found.err;
}

// The count is the length over 128 rounded to the nearest whole number,
// an exact half to the even one: a trailing 64 bytes count as a record
// after an odd number of whole records, not after an even one, in a file
// and in a stream alike.
TEST_F(VxutilCommands, AHalfRecordCountsWhenItMakesTheCountEven) {
  struct Case {
    int whole;    // whole records before the 64 bytes
    int counted;  // the record count
    int status;   // export's
  };
  const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 2, 0}, {3, 4, 2}};
  const std::vector<User> users = FilterUsers();
  for (const Case& c : cases) {
    const std::vector<User> head(users.begin(), users.begin() + c.whole);
    dir.Write("HALF", crafted::File(head) + std::string(64, 'x'));
    const std::string records = "records: " + std::to_string(c.counted) + "\n";
    const RunResult check = RunVxutil({"check", "-u", dir.Path("HALF")});
    EXPECT_NE(check.out.find(records), std::string::npos) << c.whole << ": " << check.out;
    const RunResult streamed = Shell("\"$2\" check -u - < \"$1\"", dir.Path("HALF"));
    EXPECT_NE(streamed.out.find(records), std::string::npos) << c.whole << ": " << streamed.out;
    const RunResult exported = RunVxutil({"export", "-u", dir.Path("HALF")});
    EXPECT_EQ(exported.status, c.status) << c.whole << ": " << exported.err;
    const std::string err =
        c.status != 0 ? "vxutil: " + dir.Path("HALF") + ": Input past end\n" : "";
    EXPECT_EQ(exported.err, err) << c.whole;
  }
}

TEST_F(VxutilCommands, AFullDiskOnStandardOutputIsAFileError) {
  RunSettings settings;
  settings.stdoutPath = "/dev/full";
  const RunResult run = RunVxutil({"export", "--users", dir.Path("USERS")}, settings);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: standard output: No space left on device\n");
}

// The help and the version are output too: one that cannot be written
// fails as any other output does, and says why.
TEST_F(VxutilCommands, HelpAndVersionOnAFullDiskSayWhy) {
  RunSettings settings;
  settings.stdoutPath = "/dev/full";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"--version"}, {"help", "csv"}, {"list", "--help"}}) {
    const RunResult run = RunVxutil(args, settings);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, "vxutil: standard output: No space left on device\n") << args[0];
  }
}

// A closed standard output is a write that fails, not a descriptor free
// for the user file: were the user file opened there, the output would be
// taken for it.
TEST_F(VxutilCommands, AClosedStandardOutputIsABadDescriptor) {
  for (const char* command : {"export", "check", "list --sort"}) {
    const RunResult run = Shell(
        "\"$2\" " + std::string(command) + " -u \"$1\" >&-; echo \"$?\" >&2", dir.Path("USERS"));
    EXPECT_EQ(run.err, "vxutil: standard output: Bad file descriptor\n2\n") << command;
  }
}

// With SIGPIPE ignored, as some callers leave it, a reader that went away
// is a write error with the host's reason.
TEST_F(VxutilCommands, AReaderThatWentAwayIsABrokenPipe) {
  dir.Write("USERS", crafted::File(crafted::Varied(3000)));  // far more than a pipe holds
  const RunResult run = Shell(
      "trap '' PIPE; exec 3>&1; { \"$2\" export -u \"$1\"; echo \"$?\" >&3; } | head -c 1 "
      ">/dev/null",
      dir.Path("USERS"));
  EXPECT_EQ(run.out, "2\n");
  EXPECT_EQ(run.err, "vxutil: standard output: Broken pipe\n");
}

TEST_F(VxutilCommands, UsageErrorsEndWithOneAndWriteNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"frob"},
           {"export", "--sort"},
           {"list", "--level", "x"},
           {"show"},
           {"list", "--desc"},
           {"csv", "--called-since", "1995-01-01", "--called-before", "01-01-95"}}) {
    const RunResult run = RunVxutil(args);
    EXPECT_EQ(run.status, 1) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, 8), "vxutil: ");
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
  const RunResult help = RunVxutil({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 42), "Usage: vxutil [-u FILE] [-o FILE] COMMAND ");
  const RunResult commandHelp = RunVxutil({"report", "--help"});
  EXPECT_EQ(commandHelp.status, 0);
  EXPECT_EQ(commandHelp.out.substr(0, 20), "Usage: vxutil report");
}

// The version as the project declares it, before or after the command.
TEST_F(VxutilCommands, VersionPrintsTheProjectVersion) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"export", "--version"}}) {
    const RunResult version = RunVxutil(args);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vxutil " VX_EXPECTED_VERSION "\n");
    EXPECT_EQ(version.err, "");
  }
}

TEST_F(VxutilCommands, OptionsBeforeTheCommandAndADashForStandardOutput) {
  const RunResult after = Run({"csv", "--level", "20"});
  ASSERT_EQ(after.status, 0) << after.err;
  const RunResult before = RunVxutil(
      {"-u", dir.Path("USERS"), "--output", "-", "csv", "--level", "20"}, {dir.Root(), {}, ""});
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_EQ(before.out, after.out);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("-"))) << "no file named -";
  // A file of that name is written when asked for by a path.
  const RunResult named = RunVxutil({"csv", "-u", dir.Path("USERS"), "-o", "./-", "--level", "20"},
                                    {dir.Root(), {}, ""});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(dir.Read("-"), after.out);
}

// ---- --output ----

TEST_F(VxutilCommands, OutputReplacesItsFileOnlyOnSuccess) {
  const std::string target = dir.Path("out.txt");
  dir.Write("out.txt", "old contents");
  chmod(target.c_str(), 0640);

  const RunResult ok = Run({"export", "--output", target});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(dir.Read("out.txt"), Run({"export"}).out);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";

  // Failures of every kind leave the file as it was, and nothing beside it.
  dir.Write("out.txt", "old contents");
  dir.Write("partial", crafted::File(crafted::Varied(3000)) + std::string(65, 'x'));
  const std::vector<std::vector<std::string>> failing = {
      {"export", "--users", dir.Path("partial")},  // fails after 256 KiB were written
      {"report", "--sort", "--users", dir.Path("partial")},
      {"csv", "--users", dir.Path("missing")},
      {"show", "--users", dir.Path("USERS"), "NOBODY"},
  };
  const std::vector<std::string> before = dir.Names();
  for (std::vector<std::string> args : failing) {
    args.insert(args.end(), {"--output", target});
    const RunResult run = RunVxutil(args);
    EXPECT_NE(run.status, 0) << args[0];
    EXPECT_EQ(dir.Read("out.txt"), "old contents") << args[0];
    EXPECT_EQ(dir.Names(), before) << args[0] << ": no temporary file is left";
  }
}

// A symbolic link at the name is refused, dangling or not, and neither it
// nor what it points to changes; a new file is made.
TEST_F(VxutilCommands, OutputRefusesALinkAndCreatesANewFile) {
  dir.Write("real.txt", "old");
  std::filesystem::create_symlink(dir.Path("real.txt"), dir.Path("link.txt"));
  std::filesystem::create_symlink(dir.Path("nowhere.txt"), dir.Path("dangling.txt"));
  for (const char* link : {"link.txt", "dangling.txt"}) {
    const RunResult run = Run({"json", "--output", dir.Path(link)});
    EXPECT_EQ(run.status, 2) << link;
    EXPECT_EQ(run.err,
              "vxutil: " + dir.Path(link) + ": a symbolic link, which is never followed\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(link)));
  }
  EXPECT_EQ(dir.Read("real.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("nowhere.txt")));

  const RunResult fresh = Run({"csv", "--output", dir.Path("new.csv")});
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(dir.Read("new.csv"), Run({"csv"}).out);
}

// The user file is only ever read: an output that is the same file, by its
// name, a hard link or standard output, is refused and it stays whole.
TEST_F(VxutilCommands, TheUserFileIsNeverTheOutput) {
  const std::string before = dir.Read("USERS");
  ASSERT_EQ(link(dir.Path("USERS").c_str(), dir.Path("hard").c_str()), 0);
  for (const char* target : {"USERS", "hard"}) {
    const RunResult run = Run({"export", "--output", dir.Path(target)});
    EXPECT_EQ(run.status, 2) << target;
    EXPECT_EQ(run.err,
              "vxutil: " + dir.Path(target) + ": it is the user file, which is only ever read\n");
  }
  // Through VX.CFG and the drive map as well.
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  const RunResult byConfig =
      RunVxutil({"export", "-o", "USERS"}, {dir.Root(), {{"VX_DRIVES", "D=" + dir.Root()}}, ""});
  EXPECT_EQ(byConfig.status, 2);
  EXPECT_NE(byConfig.err.find("it is the user file"), std::string::npos) << byConfig.err;
  RunSettings appending;
  appending.stdoutPath = dir.Path("USERS");
  appending.appendStdout = true;
  const RunResult toStdout = RunVxutil({"export", "-u", dir.Path("USERS")}, appending);
  EXPECT_EQ(toStdout.status, 2);
  EXPECT_EQ(toStdout.err,
            "vxutil: standard output: it is the user file, which is only ever read\n");
  EXPECT_EQ(dir.Read("USERS"), before);
}

// The output never gets a set-ID bit: a new file is 0666 less the umask, a
// replaced one keeps its permission bits without set-ID or sticky bits.
TEST_F(VxutilCommands, OutputNeverCarriesSetIdBits) {
  const std::string target = dir.Path("out.txt");
  dir.Write("out.txt", "old");
  ASSERT_EQ(chmod(target.c_str(), 06755), 0);
  const RunResult replaced = Run({"export", "--output", target});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);

  const RunResult fresh =
      RunProgram("/bin/sh", {"-c", "umask 027; exec \"$1\" export -u \"$2\" -o \"$3\"", "sh",
                             VXUTIL_BINARY, dir.Path("USERS"), dir.Path("new.txt")});
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  ASSERT_EQ(stat(dir.Path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(VxutilCommands, OutputToAFifoIsWrittenThrough) {
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading, so that the writer neither waits nor fails; the
  // output is small enough for the pipe's buffer.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunResult run = Run({"check", "--output", fifo});
  EXPECT_EQ(run.status, 3) << "GINA GRAY's last call is no real day";
  std::string got(4096, '\0');
  const ssize_t n = read(reader, got.data(), got.size());
  close(reader);
  ASSERT_GT(n, 0);
  got.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(got, Run({"check"}).out);
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still there";
}

}  // namespace
}  // namespace vx::test
