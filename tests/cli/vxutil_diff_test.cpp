// vxutil diff: the comparison of two records field by field, and the
// built program on crafted pairs of user files: what it reports, in the
// table and in JSON read back by Python, its exit status, pipes, partial
// records, and that a password's text never comes out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/diff/record_changes.h"
#include "crafted_users.h"
#include "hex_text.h"
#include "userfile/user_fields.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

using crafted::User;

UserRecord AsRecord(const std::string& bytes) {
  UserRecord r;
  std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
  return r;
}

void PutWord(UserRecord& r, std::size_t offset, int value) {
  r.bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  r.bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// ---- the comparison ----

struct FieldCase {
  const char* what;
  std::function<void(UserRecord&)> change;
  std::vector<UserField> expected;  // in the field table's order
};

// The base user has 100 calls (byte 48 'd'), margin 80, flags 3, protocol
// Z, graphics 2.
UserRecord Base() {
  User u;
  u.name = "JOHN DOE";
  u.calls = 100;
  return AsRecord(crafted::Record(u));
}

TEST(DiffCompareSlot, EachFieldIsReportedOnceByWhatItMeans) {
  const std::vector<FieldCase> cases = {
      {"level", [](UserRecord& r) { PutWord(r, 46, 50); }, {UserField::SecurityLevel}},
      {"password", [](UserRecord& r) { r.bytes[31] = 'X'; }, {UserField::Password}},
      {"city", [](UserRecord& r) { r.bytes[62] = 'G'; }, {UserField::CityState}},
      {"last call time", [](UserRecord& r) { r.bytes[117] = '9'; }, {UserField::LastCall}},
      {"downloads", [](UserRecord& r) { PutWord(r, 122, 1); }, {UserField::DownloadCount}},
      {"uploads", [](UserRecord& r) { PutWord(r, 124, -1); }, {UserField::UploadCount}},
      {"subscription", [](UserRecord& r) { r.bytes[59] = 0x30; }, {UserField::SubscriptionDate}},
      // 1980 and 2080 both show as "80": the stored bytes tell them apart.
      {"subscription century",
       [](UserRecord& r) { r.bytes[58] = 0xE3; },  // 2093: "09-15-93" still
       {UserField::SubscriptionDate}},
      {"graphics", [](UserRecord& r) { r.bytes[53] = 0; }, {UserField::Graphics}},
      {"protocol", [](UserRecord& r) { r.bytes[52] = 'X'; }, {UserField::Protocol}},
      {"calls", [](UserRecord& r) { PutWord(r, 48, 101); }, {UserField::CallCount}},
      // Byte 48 becomes 'I': EchoOn goes off with the count.
      {"calls to 73",
       [](UserRecord& r) { PutWord(r, 48, 73); },
       {UserField::CallCount, UserField::EchoOn}},
      // Above 72 the form shows 72 either way; the stored margin differs.
      {"margin above 72", [](UserRecord& r) { PutWord(r, 54, 90); }, {UserField::Margin}},
      {"expert and nulls",
       [](UserRecord& r) { r.bytes[56] = 0x05; },  // bits 0 and 2 (from 0 and 1)
       {UserField::Expert, UserField::Nulls}},
      {"turbo key", [](UserRecord& r) { r.bytes[57] = 0x08; }, {UserField::TurboKey}},
      // What the board reads the same is the same.
      {"graphics 2 to 5", [](UserRecord& r) { r.bytes[53] = 5; }, {}},
      {"protocol z to Z", [](UserRecord& r) { r.bytes[52] = 'z'; }, {}},
      {"uninterpreted bytes",
       [](UserRecord& r) {
         r.bytes[90] ^= 0xFF;
         r.bytes[127] ^= 1;
       },
       {}},
      {"unnamed flag bit 6", [](UserRecord& r) { r.bytes[56] |= 0x40; }, {}},
  };
  for (const FieldCase& c : cases) {
    const UserRecord before = Base();
    UserRecord after = before;
    c.change(after);
    cli::ChangedFields changed;
    const cli::SlotChange slot = cli::CompareSlot(before, after, changed);
    EXPECT_EQ(slot, c.expected.empty() ? cli::SlotChange::Same : cli::SlotChange::Changed)
        << c.what;
    const std::vector<UserField> got(changed.fields.begin(),
                                     changed.fields.begin() + static_cast<long>(changed.count));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(DiffCompareSlot, EveryFieldButTheNameCanBeSeenToChange) {
  // Every byte of the record changed at once: every field is reported,
  // each once, in the table's order, and the name makes it another user.
  const UserRecord before = Base();
  UserRecord after = before;
  for (std::size_t i = UserNameWidth; i < after.bytes.size(); ++i) after.bytes[i] ^= 0x5A;
  after.bytes[56] = static_cast<std::uint8_t>(~before.bytes[56]);
  after.bytes[57] = static_cast<std::uint8_t>(~before.bytes[57]);
  after.bytes[53] = static_cast<std::uint8_t>(before.bytes[53] + 1);
  after.bytes[48] = 'I';  // EchoOn goes off
  cli::ChangedFields changed;
  ASSERT_EQ(cli::CompareSlot(before, after, changed), cli::SlotChange::Changed);
  std::vector<UserField> expected;
  for (const UserFieldEntry& entry : UserFields())
    if (entry.field != UserField::UserName) expected.push_back(entry.field);
  EXPECT_EQ(std::vector<UserField>(changed.fields.begin(),
                                   changed.fields.begin() + static_cast<long>(changed.count)),
            expected);

  after.bytes[30] = 'X';  // the last byte of the name
  EXPECT_EQ(cli::CompareSlot(before, after, changed), cli::SlotChange::Replaced);
}

TEST(DiffCompareSlot, CountsAndTheLastCallGoBack) {
  struct Case {
    UserField field;
    std::function<void(UserRecord&)> before, after;
    bool back;
  };
  const auto lastCall = [](const char* text) {
    return [text](UserRecord& r) {
      const std::string padded = (std::string(text) + std::string(14, ' ')).substr(0, 14);
      std::copy(padded.begin(), padded.end(), r.bytes.begin() + 105);
    };
  };
  const auto word = [](std::size_t offset, int value) {
    return [offset, value](UserRecord& r) { PutWord(r, offset, value); };
  };
  const std::vector<Case> cases = {
      {UserField::CallCount, word(48, 500), word(48, 20), true},
      {UserField::CallCount, word(48, 20), word(48, 500), false},
      {UserField::CallCount, word(48, -5), word(48, -6), true},
      {UserField::UploadCount, word(124, 3), word(124, 2), true},
      {UserField::DownloadCount, word(122, 3), word(122, 4), false},
      {UserField::SecurityLevel, word(46, 50), word(46, 10), false},  // no count
      {UserField::LastCall, lastCall("01-02-94 10:30"), lastCall("12-30-93 23:00"), true},
      {UserField::LastCall, lastCall("12-30-93 23:00"), lastCall("01-02-94 10:30"), false},
      {UserField::LastCall, lastCall("01-02-94 10:30"), lastCall("01-02-94 09:59"), true},
      {UserField::LastCall, lastCall("01-02-94 10:30"), lastCall("01-02-94 10:31"), false},
      {UserField::LastCall, lastCall("01-02-94 10:30"), lastCall(""), false},
      {UserField::LastCall, lastCall("13-45-94"), lastCall("01-02-94"), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    UserRecord before = Base(), after = Base();
    c.before(before);
    c.after(after);
    EXPECT_EQ(cli::WentBack(c.field, before, after), c.back) << "case " << i;
  }
}

// The crontab lines of the help run vxutil with command lines that parse,
// diff's, print's and bulletin's among them: every vxutil of a line, up to
// the next ";" or "&&", its words split at blanks outside double quotes.
TEST(DiffAndPrintHelp, TheCrontabExamplesAreCommandLinesThatParse) {
  const std::string help = cli::ProgramHelp();
  const std::size_t examples = help.find("\nExamples:\n");
  ASSERT_NE(examples, std::string::npos);
  std::istringstream lines(help.substr(examples));
  std::vector<std::string> commands;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  #", 0) == 0) continue;
    for (std::size_t at = line.find("vxutil "); at != std::string::npos;
         at = line.find("vxutil ", at + 1)) {
      std::string command = line.substr(at + 7);
      command = command.substr(0, std::min(command.find(';'), command.find("&&")));
      std::vector<std::string> args;
      std::string word;
      bool quoted = false, inWord = false;
      for (const char ch : command) {
        if (ch == '"') {
          quoted = !quoted;
          inWord = true;
        } else if (ch == ' ' && !quoted) {
          if (inWord) args.push_back(word);
          word.clear();
          inWord = false;
        } else {
          word += ch;
          inWord = true;
        }
      }
      if (inWord) args.push_back(word);
      const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
      EXPECT_EQ(parsed.action, cli::ParsedCommandLine::Action::Run) << line << ": " << parsed.text;
      commands.push_back(args.front());
    }
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"diff", "print", "bulletin", "bulletin", "print",
                                                "bulletin", "bulletin"}));
}

// ---- the program ----

class VxutilDiff : public ::testing::Test {
 protected:
  // Last night's users.
  static std::vector<User> Night() {
    const auto user = [](const char* name, int level, int calls, const char* password) {
      User u;
      u.name = name;
      u.level = level;
      u.calls = calls;
      u.password = password;
      return u;
    };
    return {user("ALICE ADAMS", 10, 120, "TULIPS"), user("BOB BROWN", 50, 300, "OLDSECRET"),
            user("CAROL CLARK", 20, 57, "ROSES"), user("DAVE DOLE", 30, 80, "DAISY")};
  }

  RunResult Diff(const std::vector<User>& older, const std::vector<User>& newer,
                 std::vector<std::string> options = {}) {
    dir.Write("OLD", crafted::File(older));
    dir.Write("NEW", crafted::File(newer));
    options.insert(options.begin(), "diff");
    options.insert(options.end(), {dir.Path("OLD"), dir.Path("NEW")});
    return RunVxutil(options);
  }

  // The output's lines.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
      lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "the last line has no line feed";
    return lines;
  }

  TempDir dir;
};

TEST_F(VxutilDiff, EqualFilesSayNothingAndEndWithZero) {
  const RunResult table = Diff(Night(), Night());
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out, "");
  EXPECT_EQ(table.err, "");
  const RunResult json = Diff(Night(), Night(), {"--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "");
  // Two empty files are the same too.
  const RunResult empty = Diff({}, {});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
}

TEST_F(VxutilDiff, EachKindOfChangeIsReported) {
  std::vector<User> today = Night();
  today[0].level = 255;           // a raised level
  today[1].password = "HUNTER2";  // a changed password
  today[2].calls = 12;            // a call count that went back
  today[3].name = "EVE EVANS";    // the slot taken by another user
  today.push_back(User{});        // a new user
  today.back().name = "FRANK FOX";
  const RunResult run = Diff(Night(), today);
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string pad = std::string(22, ' ');  // an 11-column name in 31 columns, then 2
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "      1  ALICE ADAMS" + pad + "SecurityLevel: 10 -> 255",
                "      2  BOB BROWN  " + pad + "Password: changed",
                "      3  CAROL CLARK" + pad + "CallCount: 57 -> 12, went back",
                "      4  EVE EVANS  " + pad + "replaced, was \"DAVE DOLE\"",
                "      5  FRANK FOX  " + pad + "added",
                "summary: 3 records changed (3 fields), 1 added, 0 removed, 1 replaced",
            }));

  // The other way round the new user is removed and the count went up.
  const RunResult back = Diff(today, Night());
  EXPECT_EQ(back.status, 5);
  const std::vector<std::string> lines = Lines(back.out);
  ASSERT_EQ(lines.size(), 6u) << back.out;
  EXPECT_EQ(lines[2], "      3  CAROL CLARK" + pad + "CallCount: 12 -> 57");
  EXPECT_EQ(lines[4], "      5  FRANK FOX  " + pad + "removed");
  EXPECT_EQ(lines[5], "summary: 3 records changed (3 fields), 0 added, 1 removed, 1 replaced");
}

TEST_F(VxutilDiff, APasswordsTextAppearsNowhere) {
  std::vector<User> today = Night();
  today[1].password = "HUNTER2";
  today[1].level = 60;
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--json"}}) {
    const RunResult run = Diff(Night(), today, options);
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.out.find("Password"), std::string::npos) << run.out;
    for (const char* secret : {"OLDSECRET", "HUNTER2", "OLDSEC", "HUNTER"}) {
      EXPECT_EQ(run.out.find(secret), std::string::npos) << secret << " in\n" << run.out;
      EXPECT_EQ(run.err.find(secret), std::string::npos) << secret;
    }
  }
  // Nor its length: a changed password of another length reads the same.
  today[1].password = "X";
  const RunResult shorter = Diff(Night(), today);
  today[1].password = "HUNTER2";
  EXPECT_EQ(shorter.out, Diff(Night(), today).out);
}

TEST_F(VxutilDiff, NamesAreShownAsTheScreenShowsThem) {
  std::vector<User> today = Night();
  today[3].name = "EVIL\x1b[2J\rNAME\n";
  const RunResult run = Diff(Night(), today);
  EXPECT_EQ(run.status, 5);
  for (const char control : {'\x1b', '\r'}) EXPECT_EQ(run.out.find(control), std::string::npos);
  EXPECT_NE(run.out.find("EVIL\u2190[2J\u266aNAME\u25d9"), std::string::npos) << run.out;
  EXPECT_EQ(Lines(run.out).size(), 2u);  // the line and the summary
}

#ifdef VX_PYTHON3
// The JSON lines as Python's json module reads them: NAME=VALUE pairs
// (read_back.py), one object a line.
std::vector<std::string> ReadBackJson(const TempDir& dir, const std::string& json) {
  dir.Write("out.json", json);
  const RunResult python =
      RunProgram(VX_PYTHON3, {VX_READ_BACK_SCRIPT, "json", dir.Path("out.json")});
  EXPECT_EQ(python.status, 0) << python.err;
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = python.out.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(python.out.substr(from, end - from));
  return lines;
}
#endif

TEST_F(VxutilDiff, JsonLinesReadBackWithTheirValues) {
#ifndef VX_PYTHON3
  GTEST_SKIP() << "no python3 in this build";
#else
  std::vector<User> today = Night();
  today[0].level = 255;
  today[0].lastCall = "12-30-93 08:00";  // moved back
  today[1].password = "HUNTER2";
  today[1].flags = 1;  // Expert off
  today[2].calls = 12;
  today[2].city = "NEW \"TOWN\", ST";
  today[3].name = "EVE EVANS";
  today.push_back(User{});
  today.back().name = "FRANK FOX";
  const RunResult run = Diff(Night(), today, {"--json"});
  EXPECT_EQ(run.status, 5) << run.err;
  const auto start = [](int record, const std::string& name, const std::string& change) {
    return "Record=n" + std::to_string(record) + " UserName=s" + Hex(name) + " Change=s" +
           Hex(change);
  };
  const auto field = [&](int record, const std::string& name, const std::string& f) {
    return start(record, name, "changed") + " Field=s" + Hex(f);
  };
  EXPECT_EQ(ReadBackJson(dir, run.out),
            (std::vector<std::string>{
                field(1, "ALICE ADAMS", "LastCall") + " Old=s" + Hex("1994-01-02") + " New=s" +
                    Hex("1993-12-30") + " OldText=s" + Hex("01-02-94 10:30") + " NewText=s" +
                    Hex("12-30-93 08:00") + " WentBack=b1",
                field(1, "ALICE ADAMS", "SecurityLevel") + " Old=n10 New=n255",
                field(2, "BOB BROWN", "Password"),
                field(2, "BOB BROWN", "Expert") + " Old=b1 New=b0",
                field(3, "CAROL CLARK", "CityState") + " Old=s" + Hex("TOWN, ST") + " New=s" +
                    Hex("NEW \"TOWN\", ST"),
                field(3, "CAROL CLARK", "CallCount") + " Old=n57 New=n12 WentBack=b1",
                start(4, "EVE EVANS", "replaced") + " Old=s" + Hex("DAVE DOLE") + " New=s" +
                    Hex("EVE EVANS"),
                start(5, "FRANK FOX", "added"),
            }));
  EXPECT_EQ(run.out.find("HUNTER2"), std::string::npos);
  EXPECT_EQ(run.out.find("OLDSECRET"), std::string::npos);
#endif
}

TEST_F(VxutilDiff, EitherFileMayComeFromAPipe) {
  std::vector<User> today = Night();
  today[0].level = 11;
  dir.Write("OLD", crafted::File(Night()));
  dir.Write("NEW", crafted::File(today));
  const RunResult direct = RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")});
  ASSERT_EQ(direct.status, 5);
  for (const char* script :
       {"cat \"$2\" | \"$3\" diff \"$1\" -", "cat \"$1\" | \"$3\" diff - \"$2\""}) {
    const RunResult piped = RunProgram(
        "/bin/sh", {"-c", script, "sh", dir.Path("OLD"), dir.Path("NEW"), VXUTIL_BINARY});
    EXPECT_EQ(piped.status, 5) << script << ": " << piped.err;
    EXPECT_EQ(piped.out, direct.out) << script;
  }
}

TEST_F(VxutilDiff, APartialLastRecordIsReadAsVxReadsIt) {
  std::vector<User> today = Night();
  today[0].level = 11;
  dir.Write("OLD", crafted::File(Night()));
  // 65 bytes more count as a record that cannot be read whole: the
  // changes before it are written, then the command fails on that file.
  dir.Write("NEW", crafted::File(today) + std::string(65, 'x'));
  const RunResult cut = RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")});
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.err, "vxutil: " + dir.Path("NEW") + ": Input past end\n");
  EXPECT_EQ(Lines(cut.out).size(), 1u) << cut.out;
  EXPECT_NE(cut.out.find("SecurityLevel: 10 -> 11"), std::string::npos);
  // 64 bytes or fewer are no record, for vx as for the diff.
  dir.Write("NEW", crafted::File(Night()) + std::string(64, 'x'));
  const RunResult ignored = RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")});
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_EQ(ignored.out, "");
  // The same for the older file.
  dir.Write("OLD", crafted::File(Night()) + std::string(100, 'x'));
  const RunResult old = RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")});
  EXPECT_EQ(old.status, 2);
  EXPECT_EQ(old.err, "vxutil: " + dir.Path("OLD") + ": Input past end\n");
}

TEST_F(VxutilDiff, WrongCommandLinesAndMissingFiles) {
  dir.Write("OLD", crafted::File(Night()));
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"diff"}, 1},
      {{"diff", dir.Path("OLD")}, 1},
      {{"diff", dir.Path("OLD"), dir.Path("OLD"), dir.Path("OLD")}, 1},
      {{"diff", "-", "-"}, 1},
      {{"diff", "--users", dir.Path("OLD"), dir.Path("OLD"), dir.Path("OLD")}, 1},
      {{"diff", "--sort", dir.Path("OLD"), dir.Path("OLD")}, 1},
      {{"diff", dir.Path("OLD"), dir.Path("missing")}, 2},
      {{"diff", dir.Path("missing"), dir.Path("OLD")}, 2},
      {{"diff", dir.Path("OLD"), dir.Root()}, 2},
  };
  for (const Case& c : cases) {
    const RunResult run = RunVxutil(c.args);
    std::string words;
    for (const std::string& word : c.args) words += " " + word;
    EXPECT_EQ(run.status, c.status) << words << ": " << run.err;
    EXPECT_EQ(run.out, "") << words;
    EXPECT_EQ(run.err.rfind("vxutil: ", 0), 0u) << words << ": " << run.err;
  }
  const RunResult missing = RunVxutil({"diff", dir.Path("OLD"), dir.Path("missing")});
  EXPECT_EQ(missing.err, "vxutil: " + dir.Path("missing") + ": No such file or directory\n");
}

TEST_F(VxutilDiff, TheOutputReplacesNeitherFile) {
  std::vector<User> today = Night();
  today[0].level = 11;
  dir.Write("OLD", crafted::File(Night()));
  dir.Write("NEW", crafted::File(today));
  for (const char* target : {"OLD", "NEW"}) {
    const RunResult run =
        RunVxutil({"diff", "-o", dir.Path(target), dir.Path("OLD"), dir.Path("NEW")});
    EXPECT_EQ(run.status, 2) << target;
    EXPECT_EQ(run.err,
              "vxutil: " + dir.Path(target) + ": it is the user file, which is only ever read\n");
  }
  EXPECT_EQ(dir.Read("OLD"), crafted::File(Night()));
  EXPECT_EQ(dir.Read("NEW"), crafted::File(today));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"NEW", "OLD"}));
  // Any other file takes the differences, and the status stays 5.
  const RunResult written =
      RunVxutil({"diff", "-o", dir.Path("changes"), dir.Path("OLD"), dir.Path("NEW")});
  EXPECT_EQ(written.status, 5) << written.err;
  EXPECT_EQ(dir.Read("changes"), RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")}).out);
}

TEST_F(VxutilDiff, TheDifferencesCanGoToAFifo) {
  std::vector<User> today = Night();
  today[0].level = 11;
  dir.Write("OLD", crafted::File(Night()));
  dir.Write("NEW", crafted::File(today));
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  // A reader that ends at the first writer's close: the FIFO is opened
  // once, never first to be checked (which could leave the command
  // waiting for a reader that had gone).
  const RunResult run = RunProgram(
      "/bin/sh", {"-c",
                  "timeout 20 cat \"$1/fifo\" > \"$1/got\" & timeout 20 \"$2\" diff -o \"$1/fifo\" "
                  "\"$1/OLD\" \"$1/NEW\"; status=$?; wait; exit $status",
                  "sh", dir.Root(), VXUTIL_BINARY});
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_EQ(dir.Read("got"), RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")}).out);
}

TEST_F(VxutilDiff, MemoryStaysTheSameWhateverTheSizes) {
  // The files are written a thousand records at a time: the peak of a
  // child counts its parent's before the child started, so the test holds
  // little (and frees little, which a sanitizer would keep).
  const std::vector<User> varied = crafted::Varied(1000);
  const std::string thousand = crafted::File(varied);
  const auto peak = [&](int thousands) {
    std::ofstream older(dir.Path("OLD"), std::ios::binary);
    std::ofstream newer(dir.Path("NEW"), std::ios::binary);
    for (int round = 0; round < thousands; ++round) {
      older << thousand;
      newer << thousand;
    }
    User changed = varied.front();
    changed.level += 1;
    older << crafted::Record(varied.front());
    newer << crafted::Record(changed) << crafted::Record(varied.back());
    older.close();
    newer.close();
    return RunVxutil({"diff", dir.Path("OLD"), dir.Path("NEW")});
  };
  const RunResult small = peak(0);
  const RunResult large = peak(300);  // 38 MB each
  ASSERT_EQ(small.status, 5) << small.err;
  ASSERT_EQ(large.status, 5) << large.err;
  EXPECT_EQ(Lines(large.out).size(), 3u);  // the level, the added slot, the summary
  EXPECT_LT(large.maxResidentKiB - small.maxResidentKiB, 4 * 1024) << "KiB more";
}

}  // namespace
}  // namespace vx::test
