// vxutil stats run as a process on crafted user files: its JSON read back
// by Python's json module and its SVG by Python's xml module, both against
// the test's own count; the chart in a pseudo-terminal and through a file,
// within 80 columns; and the failures, which leave nothing half written.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_users.h"
#include "hex_text.h"
#include "platform/cp437.h"
#include "stats_expected.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

using crafted::User;

// An empty line in the middle stays as an empty string, while the line break at the very end adds
// no line of its own. A last line without a break still counts, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at runs of white space, so indentation and aligned columns leave no empty words. A value
// that could itself hold blanks must therefore come as hex to stay one word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Counts characters rather than bytes, one column for each, so the three bytes of a full block
// make one column. A byte that does not decode is stepped over and counted as one column too,
// which keeps the loop moving on damaged text.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0, pos = 0;
  while (pos < line.size()) {
    if (!DecodeUtf8(line, pos)) ++pos;
    ++columns;
  }
  return columns;
}

// Runs vxutil with its standard output on a pseudo-terminal of 80 columns;
// what it wrote, without the terminal's CRs. The locale and NO_COLOR come
// only from `env`.
RunResult RunInTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // These settings could change how the chart is drawn, so the machine's own values must not
    // reach the program. "LANG=" with its equals sign does not match LANGUAGE, which is why that
    // one has its own test.
    if (entry.rfind("VX_", 0) == 0 || entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 ||
        entry.rfind("LANGUAGE=", 0) == 0 || entry.rfind("NO_COLOR=", 0) == 0)
      continue;
    envText.push_back(entry);
  }
  envText.insert(envText.end(), env.begin(), env.end());
  // The pointers refer into the strings of envText, so every entry must be in place before the
  // first pointer is taken: a later push_back could move the strings and leave the pointers
  // dangling. The same order holds for argText and argv below, and both arrays must end in a null
  // pointer for execve.
  std::vector<char*> envp;
  for (std::string& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = {VXUTIL_BINARY};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argText) argv.push_back(text.data());
  argv.push_back(nullptr);

  RunResult result;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  // The child gets the pseudo-terminal as its standard input, output and error alike. Its error
  // messages therefore arrive in `out`, and `err` is filled only when the fork itself fails, with
  // status left at -1.
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    result.err = std::string("forkpty: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve failed. The child is still a copy of the test process here, so it
    // leaves through _exit, which runs no exit handlers and does not flush the buffers copied from
    // the parent a second time.
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    // A hang-up is reported even though only POLLIN is asked for, so the end of the program wakes
    // the poll at once and the read below then ends the loop. The time limit starts anew with each
    // wait; it does not bound the whole run.
    pollfd wait{master, POLLIN, 0};
    if (poll(&wait, 1, 30000) <= 0) break;  // nothing for 30 s: give up, never hang
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the program has ended
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  // The master is closed before the wait. If the loop gave up on a silent program, the close hangs
  // up its terminal, and the SIGHUP this sends ends it by default; waiting first could block for
  // good.
  close(master);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The terminal turns each LF written into CR LF. All CRs are dropped here, so a CR the program
  // wrote itself would not show in the result.
  std::string out;
  for (const char ch : result.out)
    if (ch != '\r') out += ch;
  result.out = out;
  return result;
}

// Each test gets a fixture object of its own and with it a fresh, empty directory, which its
// destructor removes. Without Python the skip in SetUp keeps every test body from running,
// including the tests that never call ReadBack.
class VxutilStats : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VX_PYTHON3
    GTEST_SKIP() << "no python3 in this build";
#endif
  }

  // Python's reading of a file, one fact a line.
  std::vector<std::string> ReadBack(const std::string& mode, const std::string& path) {
#ifdef VX_PYTHON3
    const RunResult python = RunProgram(VX_PYTHON3, {VX_STATS_READ_BACK_SCRIPT, mode, path});
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form. After a failure the caller still gets whatever lines were printed and goes on to
    // compare them.
    EXPECT_EQ(python.status, 0) << python.err;
    return Lines(python.out);
#else
    (void)mode;
    (void)path;
    return {};
#endif
  }

  TempDir dir;
};

// The JSON's facts against the test's count: every member, every month,
// level and counter.
void ExpectJson(const std::vector<std::string>& facts, const ExpectedStats& want,
                const std::string& userFile) {
  // Facts are sorted by their first word. Months and levels go into vectors, so their order and
  // any repeats are compared as well; the CalledWithin figures go into a map, where their order
  // does not matter.
  std::map<std::string, std::string> plain;
  std::vector<std::pair<std::string, std::int64_t>> months;
  std::vector<std::pair<int, std::int64_t>> levels;
  std::map<int, std::int64_t> within;
  for (const std::string& fact : facts) {
    const std::vector<std::string> w = Words(fact);
    // A failure here leaves only this function; the calling test carries on. The check also guards
    // the use of w[1] in the branches below.
    ASSERT_GE(w.size(), 2u) << fact;
    if (w[0] == "Month") {
      months.emplace_back(w[1], std::stoll(w[2]));
    } else if (w[0] == "Level") {
      levels.emplace_back(std::stoi(w[1]), std::stoll(w[2]));
    } else if (w[0] == "CalledWithin") {
      within[std::stoi(w[1])] = std::stoll(w[2]);
    } else if (w[0] == "OtherLevels") {
      EXPECT_EQ(std::stoll(w[1]), want.otherLevels);
      EXPECT_EQ(std::stoll(w[2]), want.otherLevelUsers);
    } else if (w[0] == "Counter") {
      // A counter name the test does not know makes at() throw, which gtest reports as a failure.
      const auto& [total, twiceMedian] = want.counters.at(w[1]);
      EXPECT_EQ(std::stoll(w[2]), total) << w[1];
      // The expected median is kept doubled so that it stays a whole number: the middle values 3
      // and 4 have the median 3.5, held as 7. Halves are exact in a double, so plain equality
      // works.
      EXPECT_EQ(std::stod(w[3]) * 2, static_cast<double>(twiceMedian)) << w[1];
    } else {
      plain[w[0]] = w[1];
    }
  }
  // Looking up a member that was not reported yields an empty string, which equals none of the
  // expected texts, so a missing member fails like a wrong one. The file name is compared as hex
  // because a path may hold blanks.
  EXPECT_EQ(plain["UserFile"], Hex(userFile));
  EXPECT_EQ(plain["Records"], std::to_string(want.records));
  EXPECT_EQ(plain["PassedFilters"], std::to_string(want.passed));
  EXPECT_EQ(plain["Listable"], std::to_string(want.listable));
  EXPECT_EQ(plain["NotListable"], std::to_string(want.notListable));
  EXPECT_EQ(plain["NewUserSlots"], std::to_string(want.newUserSlots));
  EXPECT_EQ(plain["Counted"], std::to_string(want.counted));
  EXPECT_EQ(plain["NoValidLastCall"], std::to_string(want.noLastCall));
  EXPECT_EQ(plain["DuplicateNames"], std::to_string(want.duplicateNames));
  EXPECT_EQ(plain["DuplicateNameRecords"], std::to_string(want.duplicateRecords));
  EXPECT_EQ(plain["DistinctLevels"], std::to_string(want.levels.size()));
  EXPECT_EQ(plain["NewestLastCall"], want.newest ? Hex(IsoDate(*want.newest)) : "null");
  EXPECT_EQ(within, want.calledWithin);
  EXPECT_EQ(months, want.months);
  EXPECT_EQ(levels, want.shownLevels);
}

TEST_F(VxutilStats, JsonReadBackByPythonEqualsTheTestsCount) {
  const std::vector<User> users = StatsBoard();
  dir.Write("USERS", crafted::File(users));
  struct Case {
    std::vector<std::string> filters;
    std::function<bool(const User&)> passes;
    bool all;
  };
  // Each case pairs the command's filter with the same rule written as a predicate, for the test's
  // own count. No filter and --all let the same users through the predicate, so the difference
  // between them reaches Expect through the separate flag. The level range includes both ends: 50
  // and 150 pass, 49 and 151 do not.
  const Case cases[] = {
      {{}, [](const User&) { return true; }, false},
      {{"--all"}, [](const User&) { return true; }, true},
      {{"--level", "50-150"},
       [](const User& u) { return StoredWord(u.level) >= 50 && StoredWord(u.level) <= 150; },
       false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"stats",           "--json", "-u",
                                     dir.Path("USERS"), "-o",     dir.Path("stats.json")};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    const RunResult run = RunVxutil(args);
    ASSERT_EQ(run.status, 0) << run.err;
    SCOPED_TRACE(c.filters.empty() ? "no filter" : c.filters[0]);
    ExpectJson(ReadBack("json", dir.Path("stats.json")), Expect(users, c.passes, c.all),
               dir.Path("USERS"));
  }
}

TEST_F(VxutilStats, SvgParsedByPythonHasABarPerMonthAndLevelInProportion) {
  // The user file's name, which the title shows, holds what XML must escape.
  const std::string folder = "a<b&c\"d'e>";
  const std::string userFile = dir.Path(folder + "/USERS");
  std::vector<User> users = crafted::Varied(300);
  // A user name made of markup characters, so that the checks for script elements further down run
  // against a file that holds such text.
  users.push_back(Called("<SCRIPT>&AMP;\"'", 10, "03-04-95"));
  dir.Write(folder + "/USERS", crafted::File(users));
  const ExpectedStats want = Expect(users);

  const RunResult run = RunVxutil({"stats", "-u", userFile, "--svg", dir.Path("board.svg")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The picture goes to its own file, while the text report still comes on standard output, where
  // the path is written as it is, without XML escapes.
  EXPECT_EQ(run.out.rfind("User file: " + userFile + "\n", 0), 0u) << run.out;
  const std::string svg = dir.Read("board.svg");
  EXPECT_EQ(svg.find(folder), std::string::npos) << "the name is written unescaped";
  EXPECT_NE(svg.find("a&lt;b&amp;c&quot;d&apos;e&gt;"), std::string::npos);

  std::vector<std::pair<std::string, std::int64_t>> months;
  std::vector<std::pair<std::string, std::int64_t>> levels;
  std::map<std::string, std::vector<std::pair<std::int64_t, double>>> bars;  // kind -> count, width
  std::map<std::string, std::string> facts;
  for (const std::string& fact : ReadBack("svg", dir.Path("board.svg"))) {
    const std::vector<std::string> w = Words(fact);
    ASSERT_GE(w.size(), 2u) << fact;
    if (w[0] == "bar") {
      ASSERT_EQ(w.size(), 5u) << fact;
      (w[1] == "month" ? months : levels).emplace_back(w[2], std::stoll(w[3]));
      bars[w[1]].emplace_back(std::stoll(w[3]), std::stod(w[4]));
    } else {
      facts[w[0]] = w[1];
    }
  }
  // The parser has undone the escapes by now, so the title must equal the original path again.
  // Together with the search of the raw text above, this checks both the escaped form and its
  // meaning.
  EXPECT_EQ(facts["title"], Hex("Users of " + userFile));
  EXPECT_EQ(facts["heading"], Hex("Users of " + userFile));
  EXPECT_EQ(facts["script"], "0");
  EXPECT_EQ(facts["href"], "0");
  EXPECT_EQ(facts["foreignObject"], "0");

  // One bar per month, from the first to the last, and per level shown,
  // then "other", each with the test's count.
  EXPECT_EQ(months, want.months);
  std::vector<std::pair<std::string, std::int64_t>> wantLevels;
  for (const auto& [level, n] : want.shownLevels) wantLevels.emplace_back(std::to_string(level), n);
  // Without levels beyond those shown there would be no "other" bar to expect, so the mix of users
  // must be wide enough to produce one.
  ASSERT_GT(want.otherLevels, 0);
  wantLevels.emplace_back("other", want.otherLevelUsers);
  EXPECT_EQ(levels, wantLevels);

  // Lengths in proportion to the counts: each against the longest.
  for (const auto& [kind, list] : bars) {
    // The highest count and the greatest width are found independently. If they belong to
    // different bars, the proportion below fails for at least one of them.
    std::int64_t most = 0;
    double longest = 0;
    for (const auto& [count, width] : list) {
      if (count > most) most = count;
      if (width > longest) longest = width;
    }
    ASSERT_GT(most, 0) << kind;
    // The longest bar must be long enough for the fixed tolerance to mean something. With a
    // longest bar of 400 for 50 users, a bar for 20 users must be 160 wide, give or take 0.011.
    ASSERT_GT(longest, 100) << kind;
    for (const auto& [count, width] : list)
      EXPECT_NEAR(width, longest * static_cast<double>(count) / static_cast<double>(most), 0.011)
          << kind << " " << count;
  }

  // The JSON names the file the same way.
  const RunResult json = RunVxutil({"stats", "--json", "-u", userFile, "-o", dir.Path("s.json")});
  ASSERT_EQ(json.status, 0) << json.err;
  ExpectJson(ReadBack("json", dir.Path("s.json")), want, userFile);
}

// Last calls over 24 months, from 4 users in the first to a few hundred in
// the last, and a month in between that nobody called in.
std::vector<User> TwentyFourMonths() {
  std::vector<User> users;
  for (int i = 0; i < 24; ++i) {
    if (i == 10) continue;
    // The months run on from April 2022: i = 0 gives month 4 of year 22, i = 8 month 12, i = 9
    // month 1 of year 23, and i = 23 month 3 of year 24. The skipped i = 10 is February 2023.
    const int month = (i + 3) % 12 + 1, year = 22 + (i + 3) / 12;
    for (int n = 0; n < 4 + i * i; ++n) {
      char date[16];
      // Days stay within 1 to 28, so the date is real in every month, February included.
      std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, n % 28 + 1, year);
      users.push_back(Called("USER " + std::to_string(users.size()), 10 + n % 5 * 10, date));
    }
  }
  return users;
}

// The month lines of a chart: label, the bar's line, and the count.
struct ChartLine {
  std::string month;
  std::string line;
  std::int64_t users;
};

// A month line starts with two blanks and a year from 2000 on, as in "  2022-04", which puts the
// hyphen at index 6 and the seven characters of the label at index 2. The count is what follows
// the last blank; other lines of the chart are passed over.
std::vector<ChartLine> MonthLines(const std::string& out) {
  std::vector<ChartLine> found;
  for (const std::string& line : Lines(out))
    if (line.size() > 10 && line.compare(0, 4, "  20") == 0 && line[6] == '-')
      found.push_back({line.substr(2, 7), line, std::stoll(line.substr(line.rfind(' ') + 1))});
  return found;
}

TEST_F(VxutilStats, ChartOf24MonthsFitsIn80ColumnsOnATerminalAndInAFile) {
  const std::vector<User> users = TwentyFourMonths();
  dir.Write("USERS", crafted::File(users));
  const ExpectedStats want = Expect(users);
  // The month without calls counts too: it must appear with zero users, not be left out of the
  // row.
  ASSERT_EQ(want.months.size(), 24u);

  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::string> env;
    bool blocks;
  };
  // Blocks are expected only when the output is a terminal, the locale is UTF-8 and NO_COLOR is
  // not set; the last three cases each break one of these conditions. The second and fourth set
  // LC_ALL and LANG against each other, and LC_ALL must win both times.
  const Case cases[] = {
      {"UTF-8 terminal", true, {"LANG=C.UTF-8"}, true},
      {"UTF-8 terminal, LC_ALL", true, {"LC_ALL=C.UTF-8", "LANG=C"}, true},
      {"NO_COLOR", true, {"LANG=C.UTF-8", "NO_COLOR=1"}, false},
      {"C locale", true, {"LC_ALL=C", "LANG=C.UTF-8"}, false},
      {"a file", false, {"LANG=C.UTF-8"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> args = {"stats", "--chart", "-u", dir.Path("USERS")};
    RunResult run;
    if (c.terminal) {
      run = RunInTerminal(args, c.env);
    } else {
      RunSettings settings;
      // RunInTerminal takes whole KEY=value entries but RunSettings wants pairs, so each entry is
      // split at its first equals sign.
      for (const std::string& e : c.env)
        settings.env.emplace_back(e.substr(0, e.find('=')), e.substr(e.find('=') + 1));
      run = RunVxutil(args, settings);
    }
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    for (const std::string& line : Lines(run.out)) EXPECT_LE(Columns(line), 80u) << line;
    // The two checks together demand that a chart uses one bar character and never the other.
    EXPECT_EQ(run.out.find("█") != std::string::npos, c.blocks) << run.out;
    EXPECT_EQ(run.out.find('#') != std::string::npos, !c.blocks) << run.out;

    const std::vector<ChartLine> lines = MonthLines(run.out);
    ASSERT_EQ(lines.size(), 24u) << run.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].month, want.months[i].first);
      EXPECT_EQ(lines[i].users, want.months[i].second) << lines[i].line;
    }
  }
}

TEST_F(VxutilStats, TheTableIsTheDefaultAndNamesTheDosPathFromVxCfg) {
  const std::vector<User> users = StatsBoard();
  dir.Write("bbs/USERS", crafted::File(users));
  // The program runs in this directory with no -u option, so it has to get the user file from
  // VX.CFG. VX_DRIVES then maps drive D to the bbs folder, where D:\USERS is the file written
  // above.
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  RunSettings settings;
  settings.directory = dir.Root();
  settings.env = {{"VX_DRIVES", "C=/;D=" + dir.Path("bbs")}};
  const RunResult run = RunVxutil({"stats"}, settings);
  ASSERT_EQ(run.status, 0) << run.err;
  const ExpectedStats want = Expect(users);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "User file: D:\\USERS");
  for (const std::string& line : lines) EXPECT_LE(Columns(line), 80u) << line;
  // The label must have two blanks on both sides, so "listable" does not match the line for "not
  // listable". The figure is the first word after the label; a label that is not found gives
  // "missing", which no count equals.
  const auto figure = [&](const std::string& label) {
    for (const std::string& line : lines)
      if (line.rfind("  " + label + "  ", 0) == 0) return Words(line.substr(label.size() + 2))[0];
    return std::string("missing");
  };
  EXPECT_EQ(figure("in the file"), std::to_string(want.records));
  EXPECT_EQ(figure("listable"), std::to_string(want.listable));
  EXPECT_EQ(figure("not listable"), std::to_string(want.notListable));
  EXPECT_EQ(figure("no valid last-call date"), std::to_string(want.noLastCall));
  EXPECT_EQ(figure("duplicate names"), std::to_string(want.duplicateNames));
  EXPECT_EQ(figure("in the 90 days up to it"), std::to_string(want.calledWithin.at(90)));
  EXPECT_EQ(run.out.find('#'), std::string::npos);

  // The JSON and the picture name the same DOS path.
  const RunResult json = RunVxutil({"stats", "--json", "-o", "s.json"}, settings);
  ASSERT_EQ(json.status, 0) << json.err;
  ExpectJson(ReadBack("json", dir.Path("s.json")), want, "D:\\USERS");

  // The file VX.CFG names is no place for the picture either.
  const std::string stored = dir.Read("bbs/USERS");
  // The target is given as a host path while the user file is known by its DOS path, so the
  // refusal must rest on both leading to the same file, not on equal names.
  const RunResult over = RunVxutil({"stats", "--svg", dir.Path("bbs/USERS")}, settings);
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.err, "vxutil: " + dir.Path("bbs/USERS") +
                          ": it is the user file, which is only ever read\n");
  EXPECT_EQ(dir.Read("bbs/USERS"), stored);
}

TEST_F(VxutilStats, FailuresLeaveNothingHalfWritten) {
  dir.Write("USERS", crafted::File(crafted::Varied(40)));
  dir.Write("out.txt", "before");
  dir.Write("old.svg", "old picture");

  // A picture that cannot be written: no text either, and the output
  // file as it was.
  const std::string missing = dir.Path("no/such/dir/board.svg");
  // The picture fails although -o names a file that could be written, so the old content of
  // out.txt shows that the text output was not replaced before the picture was known to fail.
  RunResult run =
      RunVxutil({"stats", "-u", dir.Path("USERS"), "--svg", missing, "-o", dir.Path("out.txt")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: " + missing + ": No such file or directory\n");
  EXPECT_EQ(dir.Read("out.txt"), "before");
  run = RunVxutil({"stats", "-u", dir.Path("USERS"), "--svg", missing});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");

  // A user file that is not there: no picture.
  run = RunVxutil({"stats", "-u", dir.Path("NOBODY"), "--svg", dir.Path("old.svg")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: " + dir.Path("NOBODY") + ": No such file or directory\n");
  EXPECT_EQ(dir.Read("old.svg"), "old picture");

  // A record cut short: the error, and nothing written.
  dir.Write("SHORT", crafted::File(crafted::Varied(3)) + std::string(100, 'x'));
  // Three whole records come before the incomplete one, so the program meets the error only after
  // it has read good data, and must still print none of it.
  run = RunVxutil({"stats", "-u", dir.Path("SHORT"), "--svg", dir.Path("old.svg")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vxutil: " + dir.Path("SHORT") + ": Input past end\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.Read("old.svg"), "old picture");

  // The user file is never the picture, by its name or through a link.
  const std::string users = dir.Read("USERS");
  std::filesystem::create_symlink(dir.Path("USERS"), dir.Path("link.svg"));
  const std::vector<std::pair<std::string, std::string>> refused = {
      {dir.Path("USERS"), "it is the user file, which is only ever read"},
      {dir.Path("link.svg"), "a symbolic link, which is never followed"}};
  // The link leads to the user file as well but is refused for being a link, so each target has
  // its own message. The stored bytes are compared after each attempt.
  for (const auto& [target, reason] : refused) {
    run = RunVxutil({"stats", "-u", dir.Path("USERS"), "--svg", target});
    EXPECT_EQ(run.status, 2) << target;
    EXPECT_EQ(run.err, "vxutil: " + target + ": " + reason + "\n");
    EXPECT_EQ(dir.Read("USERS"), users);
  }
  std::filesystem::remove(dir.Path("link.svg"));

  run = RunVxutil({"stats", "-u", dir.Path("USERS"), "--chart", "--json"});
  // Options that contradict each other give status 1, while the file errors above give 2.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--chart and --json do not go together"), std::string::npos);

  // Nothing left behind beside the files.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"SHORT", "USERS", "old.svg", "out.txt"}));
}

}  // namespace
}  // namespace vx::test
