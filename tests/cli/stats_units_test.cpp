// The stats command's pieces in-process: the counts of crafted boards
// against the test's own count, the windows at their edges, the bars and
// the choice of their glyphs, the chart within 80 columns, the escaping of
// the SVG's texts and the command line's stats options.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/stats/stats_chart.h"
#include "cli/stats/stats_command.h"
#include "cli/stats/stats_svg.h"
#include "cli/stats/stats_table.h"
#include "cli/stats/user_stats.h"
#include "crafted_users.h"
#include "platform/cp437.h"
#include "stats_expected.h"

namespace vx::cli {
namespace {

using test::crafted::User;

// Packs the user into the record layout of the crafted files, so the tally reads the same bytes a
// user file would hold. std::copy checks no bounds: the crafted record must not be longer than
// r.bytes.
UserRecord AsRecord(const User& u) {
  const std::string bytes = test::crafted::Record(u);
  UserRecord r;
  std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
  return r;
}

// Feeds the users to one StatsTally in file order and asks for the result after the last, so
// figures that need the whole file, such as the newest call, are complete. Without a second
// argument the default filter applies.
UserStats Tally(const std::vector<User>& users, const RecordFilter& filter = {}) {
  StatsTally tally(filter);
  for (const User& u : users) tally.Add(AsRecord(u));
  return tally.Result();
}

// A day as the board writes it, MM-DD-YY.
std::string BoardDate(std::chrono::sys_days day) {
  // The century is lost here and comes back by the rule of 80: 1995 gives "95" and 2024 gives
  // "24", but 1979 would give "79" and be read as 2079. Only days from 1980 to 2079 survive the
  // round trip.
  const std::chrono::year_month_day date{day};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  return text;
}

// Every figure of the tally against the test's own count.
void ExpectSame(const UserStats& got, const test::ExpectedStats& want) {
  EXPECT_EQ(got.records, want.records);
  EXPECT_EQ(got.passed, want.passed);
  EXPECT_EQ(got.listable, want.listable);
  EXPECT_EQ(got.notListable, want.notListable);
  EXPECT_EQ(got.newUserSlots, want.newUserSlots);
  EXPECT_EQ(got.counted, want.counted);
  EXPECT_EQ(got.noLastCall, want.noLastCall);
  EXPECT_EQ(got.duplicateNames, want.duplicateNames);
  EXPECT_EQ(got.duplicateRecords, want.duplicateRecords);
  // Both optionals are dereferenced below, so they must agree first. A failed ASSERT leaves just
  // this helper; the calling test runs on.
  ASSERT_EQ(got.newestCall.has_value(), want.newest.has_value());
  if (want.newest) {
    EXPECT_EQ(IsoDay(*got.newestCall), test::IsoDate(*want.newest));
  }
  // at() throws for a window the test's own count did not prepare: a new entry in kCallWindows
  // needs the same number of days in Expect's list of 30, 90 and 365.
  for (std::size_t w = 0; w < kCallWindows.size(); ++w)
    EXPECT_EQ(got.calledWithin[w], want.calledWithin.at(kCallWindows[w])) << kCallWindows[w];
  const std::vector<StatsRow> months = MonthRows(got);
  // The sizes must match before the rows are compared by index. Months without a call are rows
  // too, with a count of 0.
  ASSERT_EQ(months.size(), want.months.size());
  for (std::size_t i = 0; i < months.size(); ++i) {
    EXPECT_EQ(months[i].label, want.months[i].first);
    EXPECT_EQ(months[i].users, want.months[i].second) << months[i].label;
  }
  // Counts the levels before the cut to the 15 most held, while got.levels below holds just those
  // shown, in level order.
  EXPECT_EQ(got.distinctLevels, static_cast<std::int64_t>(want.levels.size()));
  ASSERT_EQ(got.levels.size(), want.shownLevels.size());
  for (std::size_t i = 0; i < got.levels.size(); ++i) {
    EXPECT_EQ(got.levels[i].level, want.shownLevels[i].first);
    EXPECT_EQ(got.levels[i].users, want.shownLevels[i].second) << got.levels[i].level;
  }
  EXPECT_EQ(got.otherLevels, want.otherLevels);
  EXPECT_EQ(got.otherLevelUsers, want.otherLevelUsers);
  for (const UserStats::Counter& counter : got.counters) {
    const std::string name(FieldEntry(counter.field).name);
    // With no record counted, Expect never creates the three counter entries and at() would throw,
    // so this case is settled first: no median and a total of 0.
    if (want.counted == 0) {
      EXPECT_FALSE(counter.median) << name;
      EXPECT_EQ(counter.total, 0) << name;
      continue;
    }
    EXPECT_EQ(counter.total, want.counters.at(name).first) << name;
    ASSERT_TRUE(counter.median) << name;
    // The expected value is twice the median, kept whole: calls of 1 and 2 give 3 there and 1.5
    // here. Halves of this size are exact in a double, so comparing for equality is sound.
    EXPECT_EQ(*counter.median * 2, static_cast<double>(want.counters.at(name).second)) << name;
  }
}

TEST(StatsTally, CountsEqualTheTestsOwnCount) {
  const std::vector<User> users = test::StatsBoard();
  // Each filter is paired with a predicate that says the same in the test's own terms, so a
  // mistake in the program's filter code cannot hide in the expectation.
  struct Case {
    const char* what;
    RecordFilter filter;
    std::function<bool(const User&)> passes;
  };
  RecordFilter all, levels, since, name;
  all.all = true;
  levels.levelMin = 50;
  levels.levelMax = 150;
  // The filter takes the day as the number YYYYMMDD, so this is the 01-01-95 of the case below.
  since.calledSince = 19950101;
  name.name = "j*";
  const Case cases[] = {
      {"no filter", {}, [](const User&) { return true; }},
      {"--all", all, [](const User&) { return true; }},
      {"--level 50-150", levels,
       [](const User& u) {
         // The range is tested on the level as stored in 16 bits: a level written as 65596 is
         // stored as 60 and lies within 50-150.
         const int level = test::StoredWord(u.level);
         return level >= 50 && level <= 150;
       }},
      {"--called-since 01-01-95", since,
       [](const User& u) {
         const auto day = test::LastCallDay(u);
         // A user whose last call is no real day does not pass a date filter.
         return day && *day >= std::chrono::sys_days{std::chrono::year{1995} / 1 / 1};
       }},
      {"--name j*", name, [](const User& u) { return u.name[0] == 'J' || u.name[0] == 'j'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Expect gets the whole list and applies the predicate itself, because records and the newest
    // call cover the filtered-out users too.
    const test::ExpectedStats want = test::Expect(users, c.passes, c.filter.all);
    // A case that counts nobody would compare zeros with zeros and prove nothing.
    ASSERT_GT(want.counted, 0);
    ExpectSame(Tally(users, c.filter), want);
  }
}

TEST(StatsTally, TheCenturyRuleAndTheNewestCallOfTheWholeFile) {
  const UserStats stats = Tally(test::StatsBoard());
  // 01-01-80 is the first month of 1980, 12-31-79 the last of 2079.
  ASSERT_FALSE(stats.months.empty());
  EXPECT_EQ(MonthRows(stats).front().label, "1980-01");
  EXPECT_EQ(MonthRows(stats).back().label, "2079-12");
  // January 1980 to December 2079, both included, is 100 years of 12 months; the months in which
  // nobody called are present as well.
  EXPECT_EQ(stats.months.size(), 100u * 12);
  EXPECT_EQ(IsoDay(*stats.newestCall), "2079-12-31");
}

TEST(StatsTally, TheWindowsCountTheNewestDayAndTheDaysBeforeItUpToTheirEdge) {
  using std::chrono::days;
  const std::chrono::sys_days newest{std::chrono::year{2024} / 3 / 15};
  // The newest last call is held by a record that is not counted: the
  // windows are measured from the newest call of the file.
  std::vector<User> users = {test::Called("SYSOP GONE", 0, BoardDate(newest))};
  // Days on both sides of each edge: 29 and 30, 89 and 90, 364 and 365.
  const int before[] = {0, 1, 15, 29, 30, 31, 89, 90, 91, 364, 365, 366, 3000};
  for (const int n : before)
    users.push_back(test::Called("USER " + std::to_string(n), 10, BoardDate(newest - days{n})));
  ASSERT_EQ(BoardDate(newest - days{15}), "02-29-24");  // across the leap day
  const UserStats stats = Tally(users);
  for (std::size_t w = 0; w < kCallWindows.size(); ++w) {
    std::int64_t inside = 0;
    // A window of 30 holds the newest day and the 29 before it, so day 29 is in and day 30 is out.
    // The three windows hold 4, 7 and 10 of these users; counting SYSOP GONE would add one to
    // each.
    for (const int n : before) inside += n < kCallWindows[w] ? 1 : 0;
    EXPECT_EQ(stats.calledWithin[w], inside) << kCallWindows[w];
  }
  EXPECT_EQ(IsoDay(*stats.newestCall), "2024-03-15");
  ExpectSame(stats, test::Expect(users));
}

TEST(StatsTally, NoDateNewUserSlotsDuplicatesAndAnEmptyFile) {
  const std::vector<User> users = {
      test::Called("ANN", 10, "01-05-94"), test::Called("ANN", 10, "01-06-94"),
      test::Called("ANN", 10, "01-07-94"), test::Called("ANN ", 20, ""),  // the same 31 bytes
      test::Called("ann", 10, "01-05-94"), test::Called("BEN", 10, "00-00-00"),
      test::Called("CY", 10, "02-30-94"),  test::crafted::Placeholder(),
      test::crafted::Placeholder(),        test::Called("NEWUSER", -3, "01-01-94"),
  };
  const UserStats stats = Tally(users);
  // Four records stored as ANN, then ann, BEN and CY: a missing or impossible date does not make a
  // user unlistable.
  EXPECT_EQ(stats.listable, 7);
  EXPECT_EQ(stats.notListable, 3);
  EXPECT_EQ(stats.newUserSlots, 3);  // the placeholder is the name, whatever the level
  EXPECT_EQ(stats.noLastCall, 3);    // blank, 00-00-00, 30 February
  EXPECT_EQ(stats.duplicateNames, 1);
  // Counts each bearer of a repeated name, the first included: three ANN and one "ANN " make 4.
  // The lower-case ann is a different stored name.
  EXPECT_EQ(stats.duplicateRecords, 4);
  ExpectSame(stats, test::Expect(users));
  RecordFilter all;
  all.all = true;
  // With --all the placeholders are counted but are no name.
  EXPECT_EQ(Tally(users, all).duplicateNames, 1);
  ExpectSame(Tally(users, all), test::Expect(
                                    users, [](const User&) { return true; }, true));

  // An empty file must give empty optionals and lists, with no median taken from an empty list.
  const UserStats none = Tally({});
  EXPECT_EQ(none.records, 0);
  EXPECT_FALSE(none.newestCall);
  EXPECT_TRUE(none.months.empty());
  EXPECT_TRUE(none.levels.empty());
  EXPECT_FALSE(none.counters[0].median);
}

TEST(StatsTally, MediansOfOddAndEvenCountsAndTheirText) {
  struct Case {
    std::vector<int> calls;
    const char* median;
  };
  // An even count takes the mean of the two middle values after sorting: 7, 7, 100, -50 sorts to
  // -50, 7, 7, 100 and gives 7. The ends of the 16-bit range add up to -1, so the text must keep
  // the sign of -0.5, which a whole part of 0 would lose.
  const Case cases[] = {
      {{5}, "5"},        {{1, 2}, "1.5"},         {{3, 1, 2}, "2"},          {{-3, -2}, "-2.5"},
      {{-1, 0}, "-0.5"}, {{7, 7, 100, -50}, "7"}, {{32767, -32768}, "-0.5"},
  };
  for (const Case& c : cases) {
    std::vector<User> users;
    for (const int calls : c.calls) {
      users.push_back(test::Called("X", 10, "01-01-94"));
      // The call count is the one field that varies here, so counters[0] below has to be the
      // figure for the calls.
      users.back().calls = calls;
    }
    const UserStats stats = Tally(users);
    ASSERT_TRUE(stats.counters[0].median);
    EXPECT_EQ(MedianText(*stats.counters[0].median), c.median);
  }
}

// ---- the chart ----

TEST(StatsChart, BlocksOnlyOnAUtf8TerminalThatAsksForNothingPlain) {
  struct Case {
    bool terminal;
    // A null pointer stands for a variable that is not set. An empty value counts the same and
    // still allows blocks; "1" forces plain characters.
    const char* noColor;
    bool utf8;
    BarGlyphs glyphs;
  };
  const Case cases[] = {
      {true, nullptr, true, BarGlyphs::Blocks}, {true, "", true, BarGlyphs::Blocks},
      {true, "1", true, BarGlyphs::Ascii},      {false, nullptr, true, BarGlyphs::Ascii},
      {true, nullptr, false, BarGlyphs::Ascii}, {false, "1", false, BarGlyphs::Ascii},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseBarGlyphs(c.terminal, c.noColor, c.utf8), c.glyphs)
        << c.terminal << " " << (c.noColor ? c.noColor : "unset") << " " << c.utf8;
}

TEST(StatsChart, TheLocaleIsJudgedFromTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  // The text is copied at once because setenv may invalidate the pointer from getenv. Afterwards
  // saved is just tested for null.
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* lcAll;
    bool utf8;
  };
  // C.UTF-8 is always there on Debian; the last name is no installed
  // locale and is judged by its name.
  const Case cases[] = {{"C", false}, {"POSIX", false}, {"C.UTF-8", true}, {"xx_YY.utf8", true}};
  for (const Case& c : cases) {
    // LC_ALL overrides LC_CTYPE and LANG, so the result does not depend on how the machine running
    // the test is set up.
    setenv("LC_ALL", c.lcAll, 1);
    EXPECT_EQ(EnvironmentLocaleIsUtf8(), c.utf8) << c.lcAll;
  }
  // Puts the environment back for later tests in this process, keeping unset apart from set but
  // empty. The checks above are EXPECT, so a failure still gets here.
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// Columns of UTF-8 text whose every character is one column wide.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0, pos = 0;
  while (pos < line.size()) {
    // DecodeUtf8 moves pos past a character it can read. A byte that does not decode is stepped
    // over by hand and counts as one column, or the loop could stay on it forever.
    if (!DecodeUtf8(line, pos)) ++pos;
    ++columns;
  }
  return columns;
}

// Eighths of a column drawn in a bar of block characters, or columns of '#'.
int BarUnits(const std::string& bar) {
  // Sorted from one eighth to a full block, so index e stands for e + 1 eighths: two full blocks
  // and a half block are 8 + 8 + 4 = 20 units.
  static const std::string kEighths[] = {"▏", "▎", "▍", "▌", "▋", "▊", "▉", "█"};
  int units = 0;
  for (std::size_t pos = 0; pos < bar.size();) {
    if (bar[pos] == '#') {
      ++units;
      ++pos;
      continue;
    }
    bool found = false;
    for (int e = 0; e < 8 && !found; ++e)
      if (bar.compare(pos, kEighths[e].size(), kEighths[e]) == 0) {
        units += e + 1;
        pos += kEighths[e].size();
        found = true;
      }
    // Labels, blanks and digits are skipped byte by byte, so a whole table line can be passed as
    // well as a bare bar.
    if (!found) ++pos;
  }
  return units;
}

TEST(StatsChart, BarsAreInProportionAndNeverVanish) {
  for (const BarGlyphs glyphs : {BarGlyphs::Blocks, BarGlyphs::Ascii}) {
    // A block column has eight steps and a '#' column one, so a full bar of 60 columns is 480
    // units or 60.
    const int steps = glyphs == BarGlyphs::Blocks ? 8 : 1;
    for (const std::int64_t count : {0, 1, 2, 13, 500, 999, 1000}) {
      const std::string bar = Bar(count, 1000, 60, glyphs);
      // The bar is padded with blanks to its full width, even for a count of 0, which keeps
      // whatever follows it aligned.
      EXPECT_EQ(Columns(bar), 60u) << count;
      // The length in units before rounding: 13 of 1000 is 6.24 eighths, drawn as 6, but 0.78 of a
      // '#'. A count above 0 gets at least one unit, so 1 of 1000 still shows, and beyond that the
      // bar may be off by half a unit at most.
      const double exact = static_cast<double>(count) * 60 * steps / 1000;
      const int units = BarUnits(bar);
      if (count == 0)
        EXPECT_EQ(units, 0);
      else
        EXPECT_LE(std::abs(units - std::max(exact, 1.0)), 0.5) << count;
    }
  }
}

// Statistics of 24 months, the counts as wide as a big board makes them.
UserStats TwentyFourMonths() {
  UserStats stats;
  // The offset of 3 starts the run in April 2022 and ends it in March 2024, crossing two year
  // ends. The counts rise by 7919 from 0 to 182137, so the first month has no users and the last
  // has the most.
  for (int i = 0; i < 24; ++i)
    stats.months.push_back({2022 + (i + 3) / 12, (i + 3) % 12 + 1, (i * 7919) % 1000003});
  // The lowest and highest 16-bit levels give the widest labels the level rows can need; the other
  // levels below add the row "other".
  stats.levels = {{-32768, 3}, {10, 123456}, {32767, 1}};
  stats.otherLevels = 4;
  stats.otherLevelUsers = 99;
  return stats;
}

TEST(StatsChart, TwentyFourMonthsFitIn80ColumnsWithABarAMonth) {
  const UserStats stats = TwentyFourMonths();
  for (const BarGlyphs glyphs : {BarGlyphs::Blocks, BarGlyphs::Ascii}) {
    const std::string text = StatsTable(stats, "/srv/bbs/USERS", glyphs);
    std::size_t lines = 0, monthLines = 0;
    std::int64_t most = 0;
    for (const UserStats::Month& m : stats.months) most = std::max(most, m.users);
    int fullUnits = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      // Relies on the table ending in a line feed: without one, end would be npos, at would wrap
      // to 0 and the loop would start over.
      at = end + 1;
      ++lines;
      EXPECT_LE(Columns(line), 80u) << line;
      // A month row is known by its start, such as "  2022-04 ": two blanks, the year, and the
      // hyphen at index 6. The length test comes first so that the index is valid.
      if (line.size() > 9 && line.compare(0, 4, "  20") == 0 && line[6] == '-') {
        // The nth month row is compared with the nth month, so the table must keep the order of
        // stats.months.
        const UserStats::Month& m = stats.months[monthLines++];
        char label[16];
        std::snprintf(label, sizeof label, "  %04d-%02d ", m.year, m.month);
        EXPECT_EQ(line.substr(0, 10), label);
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(m.users));
        if (m.users == most) fullUnits = BarUnits(line);
      }
    }
    EXPECT_EQ(monthLines, 24u);
    EXPECT_GT(fullUnits, 0);
    // Every month's bar against the longest.
    monthLines = 0;
    // A second pass is needed because the longest bar, here the last month's, sets the scale and
    // is known only after the first. With 7919 against 182137 the second month's bar should be
    // 1/23 of it.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (!(line.size() > 9 && line.compare(0, 4, "  20") == 0 && line[6] == '-')) continue;
      const UserStats::Month& m = stats.months[monthLines++];
      const double exact = static_cast<double>(m.users) * fullUnits / static_cast<double>(most);
      EXPECT_LE(std::abs(BarUnits(line) - (m.users > 0 ? std::max(exact, 1.0) : 0.0)), 0.5) << line;
    }
    // The 24 months, the three levels and the row "other" make 28 lines, so the table must have at
    // least one more.
    EXPECT_GT(lines, 24u + 4);
  }
}

TEST(StatsChart, TheTableWithoutBarsListsTheNumbers) {
  const std::string text = StatsTable(TwentyFourMonths(), "U", std::nullopt);
  EXPECT_EQ(text.find("█"), std::string::npos);
  EXPECT_EQ(text.find('#'), std::string::npos);
  EXPECT_NE(text.find("  2022-04 "), std::string::npos);
  // The count ends its line, with no padding or bar after it.
  EXPECT_NE(text.find("123456\n"), std::string::npos);
  EXPECT_NE(text.find("  other "), std::string::npos);
}

// ---- the SVG's texts and the title ----

TEST(StatsSvg, TextsAreEscapedAndHoldOnlyWhatXmlCan) {
  struct Case {
    std::string text, xml;
  };
  // An ampersand is escaped even where it already begins an entity, so text must pass through
  // once: a second pass would turn "&lt;" into "&amp;lt;". What XML cannot hold, or what is not
  // UTF-8, becomes U+FFFD, the bytes ef bf bd, instead of being dropped.
  const Case cases[] = {
      {"plain", "plain"},
      {"a<b&c>d", "a&lt;b&amp;c&gt;d"},
      {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
      {"&amp;", "&amp;amp;"},
      {"tab\tlf\n", "tab\tlf\n"},
      {"esc\x1b", "esc\xef\xbf\xbd"},
      {"M\xc3\x84LLER", "M\xc3\x84LLER"},
      {"bad\xff", "bad\xef\xbf\xbd"},
      {"\xef\xbf\xbe", "\xef\xbf\xbd"},  // U+FFFE
  };
  for (const Case& c : cases) EXPECT_EQ(XmlEscaped(c.text), c.xml) << c.text;
}

TEST(StatsTitle, TheUserFilesNameWithoutControlBytes) {
  struct Case {
    std::string name;
    // True for a name in code page 437, where byte 8e is a letter and is converted. In a host name
    // the same byte is not UTF-8 and is written out as \x8e.
    bool dos;
    std::string title;
  };
  const Case cases[] = {
      {"/srv/bbs/USERS", false, "/srv/bbs/USERS"},
      {"/srv/M\xc3\x84LLER", false, "/srv/M\xc3\x84LLER"},  // UTF-8 as given
      {"/srv/M\x8eLLER", false, "/srv/M\\x8eLLER"},         // not UTF-8
      {"/srv/a\x1b[2J", false, "/srv/a\\x1b[2J"},
      {"/srv/c1\xc2\x9b", false, "/srv/c1\\xc2\\x9b"},  // a C1 control
      {"D:\\M\x8eLLER", true, "D:\\M\xc3\x84LLER"},     // code page 437
      {"D:\\A\rB", true, "D:\\A\\x0dB"},
  };
  // Bytes are escaped one at a time, so the two-byte control c2 9b becomes \xc2\x9b. Printed raw,
  // such a character or an ESC could steer the terminal.
  for (const Case& c : cases) EXPECT_EQ(UserFileTitle(c.name, c.dos), c.title) << c.name;
}

// ---- the command line ----

TEST(StatsCommandLine, FormsFiltersAndThePicture) {
  const ParsedCommandLine chart =
      ParseCommandLine({"stats", "--chart", "--svg", "board.svg", "--level", "10", "--all"});
  ASSERT_EQ(chart.action, ParsedCommandLine::Action::Run) << chart.text;
  EXPECT_EQ(chart.options.command, Command::Stats);
  EXPECT_EQ(chart.options.statsForm, StatsForm::Chart);
  EXPECT_EQ(chart.options.svgFile, "board.svg");
  EXPECT_EQ(chart.options.filter.levelMin, 10);
  EXPECT_TRUE(chart.options.filter.all);
  // Repeating the same form is accepted; two different forms are refused, in either order, as the
  // cases below show.
  EXPECT_EQ(ParseCommandLine({"stats", "--json", "--json"}).options.statsForm, StatsForm::Json);
  EXPECT_EQ(ParseCommandLine({"stats"}).options.statsForm, StatsForm::Table);

  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  // A missing value and an empty one have messages of their own, and each message starts with the
  // command it concerns. The last two cases check that the picture and chart options belong to
  // stats and are unknown to the exports.
  const Case cases[] = {
      {{"stats", "--chart", "--json"}, "stats: --chart and --json do not go together"},
      {{"stats", "--json", "--chart"}, "stats: --chart and --json do not go together"},
      {{"stats", "--svg"}, "stats: option '--svg' wants a value"},
      {{"stats", "--svg", ""}, "stats: --svg wants a file name"},
      {{"stats", "--sort"}, "stats: no option '--sort'"},
      {{"stats", "extra"}, "stats: unexpected 'extra'"},
      {{"csv", "--chart"}, "csv: no option '--chart'"},
      {{"json", "--svg", "x"}, "json: no option '--svg'"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.words);
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Usage) << c.message;
    // The message is searched for, not compared whole, because the text may hold more than this
    // one sentence.
    EXPECT_NE(parsed.text.find(c.message), std::string::npos) << parsed.text;
  }
  const ParsedCommandLine help = ParseCommandLine({"stats", "--help"});
  EXPECT_EQ(help.action, ParsedCommandLine::Action::Help);
  for (const char* option : {"--chart", "--json", "--svg FILE", "--level", "--all"})
    EXPECT_NE(help.text.find(option), std::string::npos) << option;
  // The line feed and the indent tie the match to an entry in the command list, not to the word
  // somewhere in a sentence.
  EXPECT_NE(ProgramHelp().find("\n  stats "), std::string::npos);
}

}  // namespace
}  // namespace vx::cli
