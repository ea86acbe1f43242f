// The bulletin's pieces in-process: the bounded ranking and its ties, the
// names left out, the template's placeholders told from other braces and
// filled to their widths, the command line's bulletin words, and the
// bulletin's bytes made safe for a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/bulletin/bulletin_options.h"
#include "cli/bulletin/bulletin_ranking.h"
#include "cli/bulletin/bulletin_template.h"
#include "cli/bulletin/bulletin_text.h"
#include "cli/command_line.h"
#include "crafted_users.h"

namespace vx::cli {
namespace {

using test::crafted::User;

UserRecord AsRecord(const User& u) {
  const std::string bytes = test::crafted::Record(u);
  UserRecord r;
  std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
  return r;
}

User Caller(const std::string& name, int calls) {
  User u;
  u.name = name;
  u.calls = calls;
  u.uploads = 0;
  return u;
}

// The record numbers a ranking holds, in its order.
std::vector<std::int64_t> Numbers(const Ranking& ranking) {
  std::vector<std::int64_t> numbers;
  for (const RankedUser& user : ranking.Users()) numbers.push_back(user.record);
  return numbers;
}

TEST(BulletinRanking, KeepsTheHighestInOrderAndEqualValuesInTheFilesOrder) {
  struct Case {
    const char* what;
    int capacity;
    std::vector<int> values;  // record n+1 has values[n]
    std::vector<std::int64_t> ranked;
  };
  const Case cases[] = {
      {"highest first", 5, {3, 9, 1, 7}, {2, 4, 1, 3}},
      {"ties keep the file's order", 5, {4, 6, 4, 6, 4}, {2, 4, 1, 3, 5}},
      {"full: a lower value is dropped", 2, {5, 8, 3}, {2, 1}},
      {"full: an equal value comes after, so is dropped", 2, {5, 8, 5}, {2, 1}},
      {"full: a higher value pushes the last out", 2, {5, 8, 6}, {2, 3}},
      {"capacity 0 holds nobody", 0, {5, 8}, {}},
  };
  for (const Case& c : cases) {
    Ranking ranking(c.capacity);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      ranking.Offer(AsRecord(Caller("U", 1)), static_cast<std::int64_t>(i) + 1,
                    {c.values[i], c.values[i]});
    EXPECT_EQ(Numbers(ranking), c.ranked) << c.what;
  }
}

TEST(BulletinRanking, SectionValuesLeaveOutCountsBelowOneAndDatesThatAreNoDay) {
  struct Case {
    const char* what;
    User user;
    BulletinSection section;
    int value;
  };
  User u;
  const auto with = [](auto change) {
    User v;
    change(v);
    return v;
  };
  const Case cases[] = {
      {"calls", with([](User& v) { v.calls = 1234; }), BulletinSection::Callers, 1234},
      {"no calls", with([](User& v) { v.calls = 0; }), BulletinSection::Callers, 0},
      {"negative downloads", with([](User& v) { v.downloads = -5; }), BulletinSection::Downloaders,
       0},
      {"uploads", with([](User& v) { v.uploads = 32767; }), BulletinSection::Uploaders, 32767},
      {"last call", with([](User& v) { v.lastCall = "02-29-96 23:59"; }), BulletinSection::Last,
       19960229},
      {"last call in 2079", with([](User& v) { v.lastCall = "12-31-79"; }), BulletinSection::Last,
       20791231},
      {"no such day", with([](User& v) { v.lastCall = "02-29-95 10:00"; }), BulletinSection::Last,
       0},
      {"blank last call", with([](User& v) { v.lastCall = ""; }), BulletinSection::Last, 0},
      {"subscribed 09-15-93", u, BulletinSection::Newest, 19930915},
      {"never subscribed (00-00-80)", with([](User& v) { v.subHigh = v.subLow = 0; }),
       BulletinSection::Newest, 0},
      {"month 13", with([](User& v) { v.subHigh = 0x1B, v.subLow = 0xA1; }),
       BulletinSection::Newest, 0},
  };
  for (const Case& c : cases) {
    const RankValue got = SectionValue(c.section, AsRecord(c.user));
    EXPECT_EQ(got.order > 0 ? got.value : 0, c.value) << c.what;
  }
}

TEST(BulletinRanking, LastCallersAreRankedByTheirTimeToo) {
  const std::vector<std::string> calls = {
      "01-02-94 09:59", "01-02-94 10:30", "01-02-94 24:00",  // no time: the day's start
      "01-03-94 00:00", "01-02-94",       "01-02-94 23:5x", "01-02-94 23:59"};
  ExcludedNames none;
  RecordFilter filter;
  BulletinRankings rankings(filter, none, {0, 0, 0, 0, 10});
  for (std::size_t i = 0; i < calls.size(); ++i) {
    User u = Caller("U", 1);
    u.lastCall = calls[i];
    rankings.Add(static_cast<std::int64_t>(i) + 1, AsRecord(u));
  }
  EXPECT_EQ(Numbers(rankings.Of(BulletinSection::Last)),
            (std::vector<std::int64_t>{4, 7, 2, 1, 3, 5, 6}));
  EXPECT_EQ(rankings.Of(BulletinSection::Last).Users()[1].value, 19940102);
}

TEST(BulletinRanking, ExcludedNamesMatchAsTheFindToolMatches) {
  ExcludedNames excluded;
  excluded.Add("sysop");
  excluded.AddLines(
      "\r\n  \nco sysop\r\nM\xC3\x9CLLER\n\x9a"
      "BER");  // a UTF-8 Ü, a CP437 Ü
  EXPECT_EQ(excluded.Size(), 4u);
  struct Case {
    const char* stored;
    bool excluded;
  };
  const Case cases[] = {
      {"SYSOP", true},
      {"SYSOP   ", true},
      {"CO SYSOP", true},
      {"M\x9aLLER", true},
      {"\x9a"
       "BER",
       true},
      {"sysop", false},
      {" SYSOP", false},
      {"SYSOPS", false},
      {"CO  SYSOP", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(excluded.Excludes(AsRecord(Caller(c.stored, 1))), c.excluded) << c.stored;
}

TEST(BulletinTemplate, OnlyTheWordFormIsAPlaceholderEveryOtherBraceIsText) {
  const char* const text[] = {
      "{",
      "}{",
      "{{",
      "{ callers.1.name}",
      "{Callers.1.name}",
      "{1.name}",
      "{callers.1.name\n}",
      "{callers-1}",
      "{callers.1.name",
      "{aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa}",  // too long
      "\x1b[1;31m{\x1b[0m}",
  };
  for (const char* t : text) {
    ParsedTemplate parsed;
    EXPECT_FALSE(ParseTemplate(t, parsed)) << t;
    for (const ParsedTemplate::Piece& piece : parsed.pieces) EXPECT_FALSE(piece.placeholder) << t;
  }
}

TEST(BulletinTemplate, AnUnknownPlaceholderIsNamedWithItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string placeholder;
  };
  const Case cases[] = {
      {"{callers.1.nmae}", 1, "{callers.1.nmae}"},
      {"a\r\nb\r\n x {x} {callers.1.name}", 3, "{x}"},
      {"\n\n\n{newest.1.count}", 4, "{newest.1.count}"},  // a date section has no count
      {"{callers.1.date}", 1, "{callers.1.date}"},
      {"{callers.0.name}", 1, "{callers.0.name}"},
      {"{callers.100.name}", 1, "{callers.100.name}"},
      {"{callers.1}", 1, "{callers.1}"},
      {"{callers..name}", 1, "{callers..name}"},
      {"{board.1}", 1, "{board.1}"},
      {"{callers.1.name:0}", 1, "{callers.1.name:0}"},
      {"{callers.1.name:256}", 1, "{callers.1.name:256}"},
      {"{date:}", 1, "{date:}"},
      {"{callers.1.name:2:3}", 1, "{callers.1.name:2:3}"},
  };
  for (const Case& c : cases) {
    ParsedTemplate parsed;
    const std::optional<TemplateError> error = ParseTemplate(c.text, parsed);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_EQ(error->placeholder, c.placeholder) << c.text;
  }
}

TEST(BulletinTemplate, FillsEachValueToItsWidthAndAnEmptyRankWithBlanks) {
  ExcludedNames none;
  RecordFilter filter;
  std::array<int, 5> ranks{};
  ranks.fill(3);
  BulletinRankings rankings(filter, none, ranks);
  User big = Caller("ESC\x1b[2J BIG", 12345);
  big.city = "SPRINGFIELD, IL";
  rankings.Add(1, AsRecord(big));
  rankings.Add(2, AsRecord(Caller("SMALL", 7)));

  struct Case {
    std::string text;
    std::string filled;
  };
  const Case cases[] = {
      {"{callers.1.name}", "ESC?[2J BIG" + std::string(20, ' ')},
      {"{callers.1.name:5}|", "ESC?[|"},
      {"{callers.2.name:8}|", "SMALL   |"},
      {"{callers.1.city:6}", "SPRING"},
      {"[{callers.1.count}]", "[12345]"},
      {"[{callers.2.count}]", "[    7]"},
      {"[{callers.2.count:3}]", "[  7]"},
      {"[{callers.1.count:3}]", "[***]"},  // a number cut short would be wrong
      {"[{callers.3.name:4}][{callers.3.count}]", "[    ][     ]"},
      {"[{uploaders.1.name:2}]", "[  ]"},  // nobody uploaded
      {"[{last.1.date}]", "[1994-01-02]"},
      {"[{last.1.date:5}]", "[1994-]"},
      {"[{newest.3.date}]", "[          ]"},
      {"<{board}>",
       "<THE \x9a"
       "BER?BOARD>"},
      {"<{board:3}>", "<THE>"},
      {"{date}", "2027-01-02"},
      {"\x1b[1;33m{{callers.2.name:1}}", "\x1b[1;33m{S}"},
  };
  for (const Case& c : cases) {
    ParsedTemplate parsed;
    ASSERT_FALSE(ParseTemplate(c.text, parsed)) << c.text;
    EXPECT_EQ(FillTemplate(c.text, parsed, rankings,
                           "THE \x9a"
                           "BER\x07"
                           "BOARD",
                           20270102),
              c.filled)
        << c.text;
  }
}

TEST(BulletinTemplate, RanksAskedForAreTheHighestOfEachSection) {
  ParsedTemplate parsed;
  ASSERT_FALSE(ParseTemplate("{callers.3.name}{callers.12.count}{last.2.date}{board}", parsed));
  EXPECT_EQ(parsed.ranks[static_cast<std::size_t>(BulletinSection::Callers)], 12);
  EXPECT_EQ(parsed.ranks[static_cast<std::size_t>(BulletinSection::Last)], 2);
  EXPECT_EQ(parsed.ranks[static_cast<std::size_t>(BulletinSection::Uploaders)], 0);
}

TEST(BulletinText, OnATerminalOnlyColourCodesLineEndsAndGlyphsRemain) {
  struct Case {
    std::string cp437;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1b[1;31mRED\x1b[0m\r\n", "\x1b[1;31mRED\x1b[0m\r\n"},
      {"\x1b[m", "\x1b[m"},
      {"\x1b[2J", "\xe2\x86\x90[2J"},      // clearing the screen: ← [2J
      {"\x1b[1;31", "\xe2\x86\x90[1;31"},  // cut short
      {"\x1b]0;title\x07", "\xe2\x86\x90]0;title\xe2\x80\xa2"},
      {"\x01\xc4\xcd", "\xe2\x98\xba\xe2\x94\x80\xe2\x95\x90"},  // ☺ ─ ═
      {std::string("\0", 1), " "},
  };
  for (const Case& c : cases) EXPECT_EQ(BulletinForTerminal(c.cp437), c.shown);
}

TEST(BulletinCommandLine, TheBulletinsWordsAndLimits) {
  struct Case {
    std::vector<std::string> words;
    bool runs;
  };
  const Case cases[] = {
      {{"bulletin"}, true},
      {{"bulletin", "--sections", "last,callers", "--top", "99"}, true},
      {{"bulletin", "--sections", "callers,callers"}, false},
      {{"bulletin", "--sections", "callers,"}, false},
      {{"bulletin", "--sections", "Callers"}, false},
      {{"bulletin", "--sections", ""}, false},
      {{"bulletin", "--top", "0"}, false},
      {{"bulletin", "--top", "100"}, false},
      {{"bulletin", "--top", "5x"}, false},
      {{"bulletin", "--chart"}, false},
      {{"bulletin", "--html", "--chart"}, true},
      {{"bulletin", "--ansi", "--html"}, false},
      {{"bulletin", "--ansi", "--ansi"}, true},
      {{"bulletin", "--template", "t", "--ansi"}, false},
      {{"bulletin", "--template", "t", "--exclude", "A", "--title", "B"}, true},
      {{"bulletin", "--template", "t", "--top", "3"}, false},  // would change nothing
      {{"bulletin", "--sections", "last", "--template", "t"}, false},
      {{"bulletin", "--exclude", "A", "--exclude", "B", "--level", "10", "--all"}, true},
      {{"bulletin", "--sort"}, false},
      {{"bulletin", "--svg", "x"}, false},
      {{"stats", "--ansi"}, false},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.words);
    EXPECT_EQ(parsed.action == ParsedCommandLine::Action::Run, c.runs)
        << c.words.back() << ": " << parsed.text;
  }
  const ParsedCommandLine parsed =
      ParseCommandLine({"bulletin", "--sections", "newest,uploaders", "--top", "3", "--exclude",
                        "J\xc3\x9c", "--exclude", "B", "--title", "\xc3\x9c"});
  ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.text;
  const BulletinOptions& b = parsed.options.bulletin;
  EXPECT_EQ(b.sections,
            (std::vector<BulletinSection>{BulletinSection::Newest, BulletinSection::Uploaders}));
  EXPECT_EQ(b.top, 3);
  EXPECT_EQ(b.exclude, (std::vector<std::string>{"J\x9a", "B"}));
  EXPECT_EQ(b.title, "\x9a");
}

}  // namespace
}  // namespace vx::cli
