// vxutil bulletin run as a process on a crafted board of 200 users: every
// section against the test's own ranking of the records (a stable sort of
// the users as the test wrote them, none of the program's code), the plain
// and the colour forms line by line, a template filled in byte for byte,
// its unknown placeholders refused, and the web page read back by Python's
// html.parser and rendered by a headless Chromium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

// ---- the test's own ranking ----

enum Section { kCallers, kUploaders, kDownloaders, kNewest, kLast };
constexpr const char* kWords[] = {"callers", "uploaders", "downloaders", "newest", "last"};
constexpr const char* kHeadings[] = {"TOP CALLERS", "TOP UPLOADERS", "TOP DOWNLOADERS",
                                     "NEWEST MEMBERS", "LAST CALLERS"};

// The subscription date's two bytes as a day; nothing when they name none.
std::optional<std::chrono::sys_days> SubscriptionDay(const User& u) {
  const int year = 1980 + (u.subHigh >> 1);
  const unsigned month = (u.subHigh & 1u) * 8 + (u.subLow >> 5);
  const unsigned day = u.subLow & 31u;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

// The value a section ranks by, as the bulletin writes it, and the number
// to sort on; nothing when the user is not ranked there.
std::optional<std::pair<std::int64_t, std::string>> Value(const User& u, Section section) {
  if (section == kNewest || section == kLast) {
    const auto day = section == kNewest ? SubscriptionDay(u) : LastCallDay(u);
    if (!day) return std::nullopt;
    // The last callers by their time too, " HH:MM" after the date.
    int minutes = 0;
    std::string time = u.lastCall.size() > 8 ? u.lastCall.substr(8) : "";
    time.resize(6, ' ');
    const auto digits = [&](std::size_t at) {
      return std::isdigit(static_cast<unsigned char>(time[at])) &&
             std::isdigit(static_cast<unsigned char>(time[at + 1]));
    };
    if (section == kLast && time[0] == ' ' && time[3] == ':' && digits(1) && digits(4)) {
      const int hh = std::stoi(time.substr(1, 2)), mm = std::stoi(time.substr(4, 2));
      if (hh < 24 && mm < 60) minutes = hh * 60 + mm;
    }
    return std::pair{static_cast<std::int64_t>(day->time_since_epoch().count()) * 1440 + minutes,
                     IsoDate(*day)};
  }
  const int count = StoredWord(section == kCallers     ? u.calls
                               : section == kUploaders ? u.uploads
                                                       : u.downloads);
  if (count <= 0) return std::nullopt;
  return std::pair{std::int64_t{count}, std::to_string(count)};
}

// A stored text as the bulletin shows it: control bytes as '?'.
std::string Shown(std::string text) {
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  return text;
}

std::string StoredCity(const User& u) {
  std::string city = u.city.substr(0, 24);
  city.resize(24, ' ');
  return city;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Ranked {
  int rank = 0;
  std::string name;  // 31 bytes, as the bulletin shows them
  std::string city;  // 24 bytes
  std::string value;
  const User* user = nullptr;  // who it is; not compared, the lines do not tell
  bool operator==(const Ranked& o) const {
    return rank == o.rank && name == o.name && city == o.city && value == o.value;
  }
};

std::ostream& operator<<(std::ostream& out, const Ranked& r) {
  return out << r.rank << " [" << r.name << "] [" << r.city << "] " << r.value;
}

// Who takes part: the filters, --all, and the names left out (upper-cased
// as typed; the stored name without its trailing blanks must equal one).
struct Takes {
  std::function<bool(const User&)> passes = [](const User&) { return true; };
  bool all = false;
  std::set<std::string> excluded;
};

std::vector<Ranked> Expect(const std::vector<User>& users, Section section, int top,
                           const Takes& takes) {
  const std::string placeholder = "NEWUSER" + std::string(24, ' ');
  std::vector<std::pair<std::int64_t, const User*>> ranked;
  std::vector<std::string> texts;
  std::map<const User*, std::string> valueText;
  for (const User& u : users) {
    const bool listable = StoredName(u) != placeholder && StoredWord(u.level) > 0;
    if (!takes.passes(u) || !(listable || takes.all)) continue;
    if (takes.excluded.count(Trimmed(StoredName(u)))) continue;
    const auto value = Value(u, section);
    if (!value) continue;
    ranked.emplace_back(value->first, &u);
    valueText[&u] = value->second;
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Ranked> lines;
  for (std::size_t i = 0; i < ranked.size() && i < static_cast<std::size_t>(top); ++i) {
    const User& u = *ranked[i].second;
    lines.push_back(
        {static_cast<int>(i) + 1, Shown(StoredName(u)), Shown(StoredCity(u)), valueText[&u], &u});
  }
  return lines;
}

// ---- the board ----

User With(std::string name, int calls, int uploads, int downloads, std::string lastCall,
          std::uint8_t subHigh = 0x1B, std::uint8_t subLow = 0x2F) {
  User u;
  u.name = std::move(name);
  u.calls = calls;
  u.uploads = uploads;
  u.downloads = downloads;
  u.lastCall = std::move(lastCall);
  u.subHigh = subHigh;
  u.subLow = subLow;
  return u;
}

// The varied mix and what the rankings must get right: ties at the top of
// every section, the sysop's accounts (one stored in lower case, which the
// find tool never finds), names that HTML and a terminal must not take for
// their own, unlistable records with the highest counts, dates that are no
// day. 200 users.
std::vector<User> Board() {
  const std::uint8_t lastDayHigh = 0xFF, lastDayLow = 0x9F;  // 2107-12-31
  std::vector<User> extra = {
      With("TIE FIRST", 32767, 32767, 32767, "12-31-79 23:59", lastDayHigh, lastDayLow),
      With("TIE SECOND", 32767, 32767, 32767, "12-31-79 23:59", lastDayHigh, lastDayLow),
      With("SYSOP", 32767, 32767, 32767, "12-31-79", lastDayHigh, lastDayLow),
      With("CO SYSOP", 32767, 32767, 32767, "12-31-79", lastDayHigh, lastDayLow),
      With("sysop", 32767, 32767, 32767, "12-31-79", lastDayHigh, lastDayLow),
      With("<SCRIPT>alert(1)</SCRIPT> & CO", 32000, 31000, 30000, "12-30-79", 0xFE, 0x9F),
      With(std::string("ESC\x1b[2J\x07\rNAME"), 31999, 30999, 29999, "12-29-79"),
      With("M\x8eLLER \x9a\xe1", 31998, 30998, 29998, "12-28-79"),
      With("NO SUCH DAY", 31997, 30997, 29997, "02-30-95 10:00", 0x1B, 0xA1),  // month 13
      With("NO LAST CALL", 31996, 30996, 29996, "", 0x00, 0x00),
      With("NEVER CALLED", 0, 0, 0, "00-00-00"),
      With("NEGATIVE", -5, -1, -32768, "13-01-95"),
  };
  extra[5].city = "<B>BOLD</B> & 'Q\"";
  extra[6].city = std::string("\x1b]0;TITLE\x07");
  User slot = crafted::Placeholder();
  slot.calls = slot.uploads = slot.downloads = 32767;
  extra.push_back(slot);
  User off = With("LEVEL ZERO", 32767, 32767, 32767, "12-31-79");
  off.level = 0;
  extra.push_back(off);
  std::vector<User> users = crafted::Varied(200 - static_cast<int>(extra.size()));
  // The ties and the sysops in the middle of the file, the rest at its end.
  users.insert(users.begin() + 60, extra.begin(), extra.end());
  return users;
}

// ---- reading the bulletin ----

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      return lines;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
}

// The sections of a plain bulletin: heading and ranked lines, in order.
// A ranked line: three blanks, the rank in two columns and a dot, a blank,
// the 31 columns of the name, two blanks, the 24 of the city, two blanks,
// and the value right-aligned in 10, ending the line.
std::vector<std::pair<std::string, std::vector<Ranked>>> Sections(const std::string& text) {
  std::vector<std::pair<std::string, std::vector<Ranked>>> sections;
  for (const std::string& line : CrLfLines(text)) {
    if (line.rfind("   -- ", 0) == 0) {
      const std::size_t end = line.find(" -", 6);
      sections.emplace_back(line.substr(6, end - 6), std::vector<Ranked>{});
      continue;
    }
    if (sections.empty() || line.empty()) continue;
    EXPECT_EQ(line.size(), 76u) << line;
    EXPECT_EQ(line.substr(0, 3), "   ") << line;
    EXPECT_EQ(line.substr(5, 2), ". ") << line;
    EXPECT_EQ(line.substr(38, 2), "  ") << line;
    EXPECT_EQ(line.substr(64, 2), "  ") << line;
    std::string value = line.substr(66);
    value.erase(0, value.find_first_not_of(' '));
    sections.back().second.push_back(
        {std::stoi(line.substr(3, 2)), line.substr(7, 31), line.substr(40, 24), value});
  }
  return sections;
}

// A text as bulletin_read_back.py prints it: its hex, "-" for none.
std::string HexOrDash(const std::string& bytes) { return bytes.empty() ? "-" : Hex(bytes); }

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class VxutilBulletin : public ::testing::Test {
 protected:
  void SetUp() override {
    users = Board();
    ASSERT_EQ(users.size(), 200u);
    dir.Write("USERS", crafted::File(users));
  }

  RunResult Bulletin(std::vector<std::string> args) {
    args.insert(args.begin(), {"bulletin", "-u", dir.Path("USERS")});
    return RunVxutil(args);
  }

  // Python's reading of a file, one fact a line.
  std::vector<std::string> ReadBack(const std::string& mode, const std::string& path) {
#ifdef VX_PYTHON3
    const RunResult python = RunProgram(VX_PYTHON3, {VX_BULLETIN_READ_BACK_SCRIPT, mode, path});
    EXPECT_EQ(python.status, 0) << python.err;
    return Lines(python.out);
#else
    (void)mode;
    (void)path;
    return {};
#endif
  }

  TempDir dir;
  std::vector<User> users;
};

TEST_F(VxutilBulletin, EverySectionRanksWhatTheRecordsRank) {
  dir.Write("sysops.txt", "\r\nco sysop\r\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<Section> sections;
    int top;
    Takes takes;
  };
  const Case cases[] = {
      {"every section, 10 each", {}, {kCallers, kUploaders, kDownloaders, kNewest, kLast}, 10, {}},
      {"two sections in the order asked, 3 each",
       {"--top", "3", "--sections", "last,callers"},
       {kLast, kCallers},
       3,
       {}},
      {"a level range and the sysops left out",
       {"--level", "50-150", "--exclude", "sysop", "--exclude-file", dir.Path("sysops.txt"),
        "--top", "40"},
       {kCallers, kUploaders, kDownloaders, kNewest, kLast},
       40,
       {[](const User& u) { return StoredWord(u.level) >= 50 && StoredWord(u.level) <= 150; },
        false,
        {"SYSOP", "CO SYSOP"}}},
      {"every record with --all",
       {"--all", "--top", "99", "--sections", "newest,downloaders"},
       {kNewest, kDownloaders},
       99,
       {[](const User&) { return true; }, true, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = Bulletin(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto got = Sections(run.out);
    ASSERT_EQ(got.size(), c.sections.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, kHeadings[c.sections[i]]);
      const std::vector<Ranked> want = Expect(users, c.sections[i], c.top, c.takes);
      EXPECT_EQ(got[i].second, want) << kHeadings[c.sections[i]];
      EXPECT_FALSE(want.empty());
    }
  }
}

TEST_F(VxutilBulletin, TiesKeepTheFilesOrderAndTheSysopStoredInLowerCaseStays) {
  const RunResult run = Bulletin(
      {"--top", "3", "--sections", "callers", "--exclude", "SYSOP", "--exclude", "Co Sysop"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto got = Sections(run.out);
  ASSERT_EQ(got.size(), 1u);
  std::vector<std::string> names;
  for (const Ranked& r : got[0].second) names.push_back(Trimmed(r.name));
  EXPECT_EQ(names, (std::vector<std::string>{"TIE FIRST", "TIE SECOND", "sysop"}));
}

TEST_F(VxutilBulletin, PlainAndAnsiFormsAreTheSameTextWithin79ColumnsCrLfEnded) {
  // The title centred; one longer than a line cut to it; its ESC as '?'.
  struct Title {
    std::string title;
    std::string line;
  };
  const Title titles[] = {
      {"RUSTY", std::string(37, ' ') + "RUSTY"},
      {"THE \x1b[5mRUSTY MODEM " + std::string(80, '*'),
       "THE ?[5mRUSTY MODEM " + std::string(79 - 20, '*')},
  };
  for (const Title& t : titles) {
    const RunResult run = Bulletin({"--title", t.title});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CrLfLines(run.out)[0], t.line);
  }
  const std::string title = titles[1].title;
  const RunResult plain = Bulletin({"--title", title});
  const RunResult ansi = Bulletin({"--title", title, "--ansi"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(ansi.status, 0) << ansi.err;

  // Plain: no control byte but the CR LF of each line.
  ASSERT_GE(plain.out.size(), 2u);
  EXPECT_EQ(plain.out.substr(plain.out.size() - 2), "\r\n");
  const std::vector<std::string> plainLines = CrLfLines(plain.out);
  EXPECT_TRUE(plainLines.back().empty());
  for (const std::string& line : plainLines) {
    EXPECT_LE(line.size(), 79u) << line;
    for (const char ch : line)
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 32 || ch == 127) << Hex(line);
  }

  // ANSI: every ESC begins an SGR sequence; without them, and with the line
  // drawing as ASCII, the text is the plain one; the file ends reset.
  EXPECT_EQ(ansi.out.substr(ansi.out.size() - 4), "\x1b[0m");
  std::string text;
  for (std::size_t i = 0; i < ansi.out.size(); ++i) {
    const char ch = ansi.out[i];
    if (ch == '\x1b') {
      std::size_t end = i + 1;
      ASSERT_LT(end, ansi.out.size());
      ASSERT_EQ(ansi.out[end], '[') << "not a CSI at " << i;
      ++end;
      while (end < ansi.out.size() &&
             (std::isdigit(static_cast<unsigned char>(ansi.out[end])) || ansi.out[end] == ';'))
        ++end;
      ASSERT_LT(end, ansi.out.size());
      ASSERT_EQ(ansi.out[end], 'm') << "a sequence other than SGR at " << i;
      i = end;
      continue;
    }
    EXPECT_FALSE(static_cast<unsigned char>(ch) < 32 && ch != '\r' && ch != '\n') << i;
    text += ch;
  }
  // The same bytes, but where the plain rules' '-' and '=' are drawn.
  ASSERT_EQ(text.size(), plain.out.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = plain.out[i], got = text[i];
    EXPECT_TRUE(got == want || (want == '-' && got == '\xc4') || (want == '=' && got == '\xcd'))
        << "at " << i;
  }
  EXPECT_NE(ansi.out.find('\xc4'), std::string::npos) << "no line drawing";
  EXPECT_NE(ansi.out.find("\x1b[1;33m"), std::string::npos) << "no colour";
}

TEST_F(VxutilBulletin, TemplateHasItsPlaceholdersFilledAndEveryOtherByteAsItIs) {
  // Every byte value, braces that are no placeholder, ANSI art with its
  // cursor movements, and the placeholders on lines of their own.
  std::string art;
  for (int b = 0; b < 256; ++b) art += static_cast<char>(b);
  art += "\r\n{ } {{ }} {Callers.1.name} {callers.1.name\r\n} {1} {\x1b[2J\x1b[10;5H\xdb\xdb}\r\n";
  struct Hole {
    std::string placeholder;
    std::function<std::string()> value;
  };
  const auto ranked = [&](Section s, int rank) -> std::optional<Ranked> {
    const std::vector<Ranked> all = Expect(users, s, 99, {});
    if (rank > static_cast<int>(all.size())) return std::nullopt;
    return all[static_cast<std::size_t>(rank) - 1];
  };
  const auto fit = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  const auto right = [](const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
  };
  const std::vector<Hole> holes = {
      {"{callers.1.name}", [&] { return ranked(kCallers, 1)->name; }},
      {"{callers.1.count}", [&] { return ranked(kCallers, 1)->value; }},
      {"{uploaders.3.name:12}", [&] { return fit(ranked(kUploaders, 3)->name, 12); }},
      {"{uploaders.3.count:8}", [&] { return right(ranked(kUploaders, 3)->value, 8); }},
      {"{downloaders.7.city}", [&] { return ranked(kDownloaders, 7)->city; }},
      {"{downloaders.20.count}", [&] { return right(ranked(kDownloaders, 20)->value, 5); }},
      {"{newest.2.name:40}", [&] { return fit(ranked(kNewest, 2)->name, 40); }},
      {"{newest.2.date}", [&] { return ranked(kNewest, 2)->value; }},
      {"{last.5.name}", [&] { return ranked(kLast, 5)->name; }},
      {"{last.5.date:5}", [&] { return ranked(kLast, 5)->value.substr(0, 5); }},
      {"{board:12}", [] { return std::string("RUSTY MODEM "); }},
      {"{board}", [] { return std::string("RUSTY MODEM"); }},
  };
  // A rank nobody holds: blanks of the value's width.
  const std::size_t ranked99 = Expect(users, kDownloaders, 99, {}).size();
  ASSERT_LT(ranked99, 99u) << "the board must leave rank 99 empty";

  std::string tpl = art, want = art;
  int n = 0;
  for (const Hole& hole : holes) {
    tpl += "[" + hole.placeholder + "]" + (++n % 3 == 0 ? "\r\n" : "\xb3");
    want += "[" + hole.value() + "]" + (n % 3 == 0 ? "\r\n" : "\xb3");
  }
  tpl += "{downloaders.99.name}{downloaders.99.count:3}|{date}\x1a";
  want += std::string(31 + 3, ' ') + "|";
  dir.Write("blt.tpl", tpl);

  // Yesterday's bulletin, longer than today's: replaced whole.
  dir.Write("BLT1.ANS", std::string(100000, 'o'));
  const std::string before = Today();
  const RunResult run = Bulletin(
      {"--template", dir.Path("blt.tpl"), "--title", "RUSTY MODEM", "-o", dir.Path("BLT1.ANS")});
  const std::string after = Today();
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string got = dir.Read("BLT1.ANS");
  ASSERT_TRUE(got == want + before + "\x1a" || got == want + after + "\x1a")
      << "got  " << Hex(got) << "\nwant " << Hex(want + before + "\x1a");
}

TEST_F(VxutilBulletin, UnknownPlaceholderFailsNamingItAndItsLineAndWritesNothing) {
  struct Case {
    std::string tpl;
    std::string placeholder;
    int line;
  };
  const Case cases[] = {
      {"{callers.1.name}\r\n\r\n  {callers.1.nmae}\r\n", "{callers.1.nmae}", 3},
      {"{newest.1.count}", "{newest.1.count}", 1},
      {"\n{callers.100.name}", "{callers.100.name}", 2},
      {"{board}\n{bored}", "{bored}", 2},
      {"{callers.1.name:300}", "{callers.1.name:300}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placeholder);
    dir.Write("bad.tpl", c.tpl);
    dir.Write("BLT1.ANS", "yesterday's bulletin");
    const RunResult run = Bulletin({"--template", dir.Path("bad.tpl"), "-o", dir.Path("BLT1.ANS")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.placeholder), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line " + std::to_string(c.line) + ":"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir.Path("bad.tpl")), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(dir.Read("BLT1.ANS"), "yesterday's bulletin");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BLT1.ANS", "USERS", "bad.tpl"}));
  }
}

TEST_F(VxutilBulletin, AUserFileCutShortLeavesYesterdaysBulletin) {
  dir.Write("SHORT", crafted::File(users) + std::string(100, 'x'));  // a partial last record
  dir.Write("BLT1.TXT", "yesterday's bulletin");
  for (const char* form : {"--ansi", "--html"}) {
    const RunResult run =
        RunVxutil({"bulletin", form, "-u", dir.Path("SHORT"), "-o", dir.Path("BLT1.TXT")});
    EXPECT_EQ(run.status, 2) << form;
    EXPECT_NE(run.err.find("Input past end"), std::string::npos) << run.err;
    EXPECT_EQ(dir.Read("BLT1.TXT"), "yesterday's bulletin") << form;
    // On standard output nothing either: no half bulletin.
    const RunResult out = RunVxutil({"bulletin", form, "-u", dir.Path("SHORT")});
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.out, "") << form;
  }
}

TEST_F(VxutilBulletin, FilesItReadsBesidesTheUserFileAreBounded) {
  dir.Write("big.tpl", std::string(256 * 1024 + 1, 'x'));
  dir.Write("edge.tpl", std::string(256 * 1024, 'x'));
  dir.Write("big.txt", std::string(64 * 1024 + 1, '\n'));
  std::filesystem::create_directory(dir.Path("folder"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--template", dir.Path("big.tpl")}, 2, "big.tpl: larger than 256 KiB"},
      {{"--template", dir.Path("edge.tpl")}, 0, ""},
      {{"--exclude-file", dir.Path("big.txt")}, 2, "big.txt: larger than 64 KiB"},
      {{"--template", dir.Path("none.tpl")}, 2, "none.tpl: No such file or directory"},
      {{"--exclude-file", dir.Path("folder")}, 2, "folder: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const RunResult run = Bulletin(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (c.status != 0) {
      EXPECT_TRUE(run.out.empty());
    }
  }
}

TEST_F(VxutilBulletin, WebPageParsesAndShowsEveryNameAsText) {
#ifndef VX_PYTHON3
  GTEST_SKIP() << "no python3 in this build";
#endif
  const RunResult run = Bulletin({"--html", "--chart", "--top", "12", "--title",
                                  "<B>RUSTY</B> & CO", "-o", dir.Path("top.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = dir.Read("top.html");
  EXPECT_EQ(page.find("<SCRIPT"), std::string::npos) << "a name written as markup";
  EXPECT_EQ(page.find("<B>"), std::string::npos) << "a title or city written as markup";

  std::vector<std::string> want = {"title " + HexOrDash("<B>RUSTY</B> & CO"),
                                   "h1 " + HexOrDash("<B>RUSTY</B> & CO")};
  for (int s = kCallers; s <= kLast; ++s) {
    want.push_back(std::string("section ") + kWords[s]);
    want.push_back("heading " + HexOrDash(kHeadings[s]));
    for (const Ranked& r : Expect(users, static_cast<Section>(s), 12, {})) {
      // The names as the screen shows them, without their trailing blanks.
      const auto glyphs = [](const std::string& cp437) {
        std::string utf8;
        for (const char ch : Trimmed(cp437))
          AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
        return utf8;
      };
      want.push_back("row " + std::to_string(r.rank) + " " +
                     HexOrDash(glyphs(StoredName(*r.user))) + " " +
                     HexOrDash(glyphs(StoredCity(*r.user))) + " " + r.value);
    }
  }
  want.push_back("section charts");
  want.push_back("heading " + HexOrDash("THE BOARD AT A GLANCE"));

  std::vector<std::string> got;
  std::map<std::string, int> tags;
  std::map<std::string, int> counts;
  for (const std::string& fact : ReadBack("html", dir.Path("top.html"))) {
    std::istringstream in(fact);
    std::string kind, name;
    int count = 0;
    in >> kind;
    if (kind == "tag") {
      in >> name >> count;
      tags[name] = count;
    } else if (kind == "external" || kind == "handlers") {
      in >> count;
      counts[kind] = count;
    } else {
      got.push_back(fact);
    }
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(tags.count("script"), 0u);
  EXPECT_EQ(tags.count("link"), 0u);
  EXPECT_EQ(tags.count("img"), 0u);
  EXPECT_EQ(tags["svg"], 1);
  EXPECT_GT(tags["rect"], 2);
  EXPECT_EQ(counts["external"], 0);
  EXPECT_EQ(counts["handlers"], 0);
}

TEST_F(VxutilBulletin, WebPageRendersInAHeadlessBrowser) {
#if !defined(VX_CHROMIUM) || !defined(VX_TIMEOUT)
  GTEST_SKIP() << "no chromium (Debian's chromium, in deps.sh test) or no timeout program";
#else
#ifndef VX_PYTHON3
  GTEST_SKIP() << "no python3 in this build";
#endif
  const RunResult run =
      Bulletin({"--html", "--chart", "--title", "THE RUSTY MODEM", "-o", dir.Path("top.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  // Headless, as root without its sandbox, with a profile of its own that
  // goes with the temporary folder, and never for more than two minutes.
  const RunResult browser =
      RunProgram(VX_TIMEOUT, {"120", VX_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
                              "--no-first-run", "--user-data-dir=" + dir.Path("profile"),
                              "--window-size=1024,1400", "--screenshot=" + dir.Path("top.png"),
                              "file://" + dir.Path("top.html")});
  ASSERT_EQ(browser.status, 0) << browser.err;
  std::map<std::string, std::vector<std::string>> facts;
  for (const std::string& fact : ReadBack("png", dir.Path("top.png"))) {
    std::istringstream in(fact);
    std::string kind, word;
    in >> kind;
    while (in >> word) facts[kind].push_back(word);
  }
  EXPECT_EQ(facts["size"], (std::vector<std::string>{"1024", "1400"}));
  // The page's own background fills most of it, and the text and the
  // charts are drawn on it in many shades.
  ASSERT_EQ(facts["commonest"].size(), 2u);
  EXPECT_EQ(facts["commonest"][0], "0b1a3a");
  EXPECT_GT(std::stoi(facts["commonest"][1]), 40);
  EXPECT_LT(std::stoi(facts["commonest"][1]), 95);
  ASSERT_EQ(facts["colours"].size(), 1u);
  EXPECT_GT(std::stoi(facts["colours"][0]), 50);
#endif
}

}  // namespace
}  // namespace vx::test
