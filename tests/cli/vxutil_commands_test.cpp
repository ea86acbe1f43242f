// The built vxutil run as a process on small crafted user files: each
// filter, show, check, every error path with its exit status and message,
// and --output, which replaces its file only on success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const std::vector<Case> cases = {
      {{"export"}, "nocfg", "", "vxutil: File not found: VX.CFG\n"},
      {{"export"}, "cfg1", "D:\\MISSING\r\n", "vxutil: File not found: D:\\MISSING\n"},
      {{"export"}, "cfg2", "D:\\NODIR\\USERS\r\n", "vxutil: Path not found: D:\\NODIR\\USERS\n"},
      {{"export"}, "cfg3", "Q:\\USERS\r\n", "vxutil: Invalid drive spec: Q:\\USERS\n"},
      {{"export"}, "sub", "", "vxutil: Bad filename: VX.CFG names no file\n"},
      {{"export", "--users", dir.Path("missing")},
       "",
       "",
       "vxutil: File not found: " + dir.Path("missing") + "\n"},
      {{"export", "--users", dir.Path("nodir/USERS")},
       "",
       "",
       "vxutil: Path not found: " + dir.Path("nodir/USERS") + "\n"},
      {{"export", "--users", dir.Path("adir")},
       "",
       "",
       "vxutil: Access denied: " + dir.Path("adir") + "\n"},
      {{"report", "--users", dir.Path("partial")},
       "",
       "",
       "vxutil: Input past end: " + dir.Path("partial") + "\n"},
      {{"list", "--sort", "--users", dir.Path("partial")},
       "",
       "",
       "vxutil: Input past end: " + dir.Path("partial") + "\n"},
      {{"show", "--users", dir.Path("partial"), "NOBODY"},
       "",
       "",
       "vxutil: Input past end: " + dir.Path("partial") + "\n"},
      {{"export", "--users", users, "--output", dir.Path("nodir/out")},
       "",
       "",
       "vxutil: Path not found: " + dir.Path("nodir/out") + "\n"},
      {{"export", "--users", users, "--output", dir.Path("adir")},
       "",
       "",
       "vxutil: Access denied: " + dir.Path("adir") + "\n"},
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
  EXPECT_EQ(run.err, "vxutil: File not found: VX.CFG\n");
  EXPECT_EQ(run.out, "");

  dir.Write("start/VX.CFG", "D:\\USERS\r\n");
  run = RunVxutil({"export"}, settings);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Run({"export"}).out);
  EXPECT_NE(run.out, "");
}

TEST_F(VxutilCommands, ASortTooLargeToHoldIsRefusedAsVxRefusesIt) {
  // A sparse file one record longer than the sorted order holds: refused
  // before a byte of it is read.
  const std::string huge = dir.Path("huge");
  const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>((kMostSortedRecords + 1) * 128)), 0);
  close(fd);
  for (const char* command : {"list", "report"}) {
    const RunResult run = RunVxutil({command, "--sort", "--users", huge});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.err, "vxutil: Out of memory: " + huge + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(VxutilCommands, AFifoAsTheUserFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const RunResult run = Run({"export"});  // the real file first, to be sure it works
  EXPECT_EQ(run.status, 0);
  const RunResult fifo = RunVxutil({"export", "--users", dir.Path("fifo")});
  EXPECT_EQ(fifo.status, 2);
  EXPECT_EQ(fifo.err, "vxutil: Access denied: " + dir.Path("fifo") + "\n");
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

TEST_F(VxutilCommands, AFullDiskOnStandardOutputIsAFileError) {
  RunSettings settings;
  settings.stdoutPath = "/dev/full";
  const RunResult run = RunVxutil({"export", "--users", dir.Path("USERS")}, settings);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: Disk is full: standard output\n");
}

TEST_F(VxutilCommands, UsageErrorsEndWithOneAndWriteNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"frob"}, {"export", "--sort"}, {"list", "--level", "x"}, {"show"}}) {
    const RunResult run = RunVxutil(args);
    EXPECT_EQ(run.status, 1) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, 8), "vxutil: ");
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
  const RunResult help = RunVxutil({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 30), "Usage: vxutil COMMAND [OPTIONS");
  const RunResult commandHelp = RunVxutil({"report", "--help"});
  EXPECT_EQ(commandHelp.status, 0);
  EXPECT_EQ(commandHelp.out.substr(0, 20), "Usage: vxutil report");
}

// The version as the project declares it; as any later word, --version is
// an option no command has.
TEST_F(VxutilCommands, VersionPrintsTheProjectVersion) {
  const RunResult version = RunVxutil({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vxutil " VX_EXPECTED_VERSION "\n");
  EXPECT_EQ(version.err, "");
  const RunResult late = RunVxutil({"export", "--version"});
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.out, "");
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

TEST_F(VxutilCommands, OutputFollowsALinkAndCreatesANewFile) {
  dir.Write("real.txt", "old");
  std::filesystem::create_symlink(dir.Path("real.txt"), dir.Path("link.txt"));
  const RunResult run = Run({"json", "--output", dir.Path("link.txt")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.txt")));
  EXPECT_EQ(dir.Read("real.txt"), Run({"json"}).out);

  const RunResult fresh = Run({"csv", "--output", dir.Path("new.csv")});
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(dir.Read("new.csv"), Run({"csv"}).out);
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
