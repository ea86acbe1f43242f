// vxutil on files far larger than a board's: check and stats within their
// memory bound on two million distinct names, duplicates found across the
// whole of such a file, endless input stopped at the record limit, and
// files beyond a limit refused with the limit's own message. The files
// live in /tmp and go with the test; a memory figure is the child's peak
// resident size, which the sanitizers' shadow memory makes meaningless.
// Their build, many times slower, skips the runs of millions of records:
// the same code is checked there on the unit tests' smaller orders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/duplicate_names.h"
#include "cli/user_file_check.h"
#include "crafted_users.h"
#include "listings/name_order.h"
#include "vxutil_run.h"

namespace vx::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif

constexpr const char* kMillionsSkipped =
    "millions of records, many times slower under the sanitizers";

constexpr long kMiB = 1024;  // ru_maxrss counts KiB

// `count` records, each a user of its own name ("USER 00000001" ...), with
// real dates, written in large pieces; record `twin`, when not 0, takes
// the name of record 1. Scrambled, the names come in an order unlike the
// file's, and every user has a city and a level of its own.
bool WriteDistinctUsers(const std::string& path, std::int64_t count, std::int64_t twin = 0,
                        bool scrambled = false) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  crafted::User user;
  std::string block;
  bool written = true;
  for (std::int64_t r = 1; r <= count && written; ++r) {
    // A prime modulus: every r below it gives a number of its own.
    const long long number = scrambled ? r * 7919 % 100000007 : (r == twin ? 1 : r);
    char name[32];
    std::snprintf(name, sizeof name, "USER %08lld", number);
    user.name = name;
    if (scrambled) {
      user.city = "CITY " + std::to_string(r);
      user.level = static_cast<int>(1 + r % 300);
    }
    block += crafted::Record(user);
    if (block.size() >= (std::size_t{1} << 20) || r == count) {
      written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
      block.clear();
    }
  }
  return std::fclose(file) == 0 && written;
}

// A file of `records` records that holds no data (sparse).
bool WriteSparse(const std::string& path, std::int64_t records) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool sized = ftruncate(fd, static_cast<off_t>(records * 128)) == 0;
  return close(fd) == 0 && sized;
}

constexpr std::int64_t kTwoMillion = 2'000'000;

// Whether two files hold the same bytes, read a piece at a time: a child's
// peak memory counts this process's peak at its start, which must stay
// small.
bool SameFiles(const std::string& a, const std::string& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  std::vector<char> pa(1 << 20), pb(1 << 20);
  while (same) {
    const std::size_t ga = std::fread(pa.data(), 1, pa.size(), fa);
    const std::size_t gb = std::fread(pb.data(), 1, pb.size(), fb);
    same = ga == gb &&
           std::equal(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(ga), pb.begin());
    if (ga == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

TEST(VxutilLargeFiles, CheckAndStatsOfTwoMillionDistinctNamesStayWithin64MiB) {
  if (!kMemoryMeasured) GTEST_SKIP() << kMillionsSkipped;
  TempDir dir;
  const std::string users = dir.Path("USERS");
  ASSERT_TRUE(WriteDistinctUsers(users, kTwoMillion));
  const RunResult check = RunVxutil({"check", "-u", users});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("duplicate names: none\n"), std::string::npos) << check.out;
  const RunResult stats = RunVxutil({"stats", "--json", "-u", users});
  EXPECT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("\"DuplicateNames\": 0,"), std::string::npos) << stats.out;
  if (kMemoryMeasured) {
    EXPECT_LE(check.maxResidentKiB, 64 * kMiB);
    EXPECT_LE(stats.maxResidentKiB, 64 * kMiB);
  }
}

// The last record shares the first one's name: the two are found across
// the whole file, the names read again from it, and nothing else is.
TEST(VxutilLargeFiles, TheFirstAndTheLastRecordOfTwoMillionAreFoundToShareTheirName) {
  if (!kMemoryMeasured) GTEST_SKIP() << kMillionsSkipped;
  TempDir dir;
  const std::string users = dir.Path("USERS");
  ASSERT_TRUE(WriteDistinctUsers(users, kTwoMillion, kTwoMillion));
  const RunResult check = RunVxutil({"check", "-u", users});
  EXPECT_EQ(check.status, 3) << check.err;
  EXPECT_NE(check.out.find("duplicate names: 1\n  \"USER 00000001\": records 1, 2000000\n"),
            std::string::npos)
      << check.out.substr(0, 400);
  const RunResult stats = RunVxutil({"stats", "--json", "-u", users});
  EXPECT_NE(stats.out.find("\"DuplicateNames\": 1,\n  \"DuplicateNameRecords\": 2,"),
            std::string::npos)
      << stats.out;
}

// Read from a pipe, the names are kept as they come instead of being read
// again: the same report, the shared name found across two million.
TEST(VxutilLargeFiles, CheckOfAStreamKeepsItsNamesAndFindsTheSame) {
  if (!kMemoryMeasured) GTEST_SKIP() << kMillionsSkipped;
  TempDir dir;
  const std::string users = dir.Path("USERS");
  ASSERT_TRUE(WriteDistinctUsers(users, kTwoMillion, kTwoMillion));
  const RunResult direct = RunVxutil({"check", "-u", users});
  const RunResult stream =
      RunProgram("/bin/sh", {"-c", "cat \"$1\" | \"$2\" check -u -", "sh", users, VXUTIL_BINARY});
  EXPECT_EQ(stream.status, 3) << stream.err;
  EXPECT_EQ(stream.out, direct.out);
  EXPECT_NE(stream.out.find("\"USER 00000001\": records 1, 2000000\n"), std::string::npos);
}

// Dates that name no real day are listed up to the limit of a kind, the
// rest counted; every one is a problem.
TEST(VxutilLargeFiles, CheckListsAtMostItsLimitOfOneKindAndCountsTheRest) {
  TempDir dir;
  const std::string users = dir.Path("USERS");
  const auto count = static_cast<std::int64_t>(cli::kMostListedFindings) + 2;
  {
    std::FILE* file = std::fopen(users.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    crafted::User user;
    user.lastCall = "13-45-94 10:30";
    std::string block;
    for (std::int64_t r = 1; r <= count; ++r) {
      user.name = "USER " + std::to_string(r);
      block += crafted::Record(user);
    }
    ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    ASSERT_EQ(std::fclose(file), 0);
  }
  const RunResult run = RunVxutil({"check", "-u", users});
  EXPECT_EQ(run.status, 3);
  const std::string listed = "impossible dates: " + std::to_string(count) + "\n";
  const std::size_t from = run.out.find(listed);
  ASSERT_NE(from, std::string::npos) << run.out.substr(0, 300);
  const std::string last = "  record " + std::to_string(cli::kMostListedFindings) +
                           ": last call \"13-45-94\"\n"
                           "  and 2 more\n"
                           "names with control bytes: none\n"
                           "result: " +
                           std::to_string(count) + " problems\n";
  EXPECT_TRUE(run.out.ends_with(last)) << run.out.substr(run.out.size() - 200);
  std::size_t lines = 0;
  for (std::size_t at = run.out.find("  record ", from); at != std::string::npos;
       at = run.out.find("  record ", at + 1))
    ++lines;
  EXPECT_EQ(lines, cli::kMostListedFindings);
}

// A sorted report and list of two million users, their names in an order
// unlike the file's: the fields besides the names read again from the
// file, a window of the order at a time, give the same bytes as a stream,
// which keeps every field as it comes; within 64 MiB and 64 bytes a user.
TEST(VxutilLargeFiles, ASortOfTwoMillionUsersReadAgainEqualsTheSortOfTheStream) {
  if (!kMemoryMeasured) GTEST_SKIP() << kMillionsSkipped;
  TempDir dir;
  const std::string users = dir.Path("USERS");
  ASSERT_TRUE(WriteDistinctUsers(users, kTwoMillion, 0, true));
  for (const std::vector<std::string>& command : {std::vector<std::string>{"report", "--sort"},
                                                  {"list", "--sort", "--desc", "--last-first"}}) {
    std::vector<std::string> direct = command;
    direct.insert(direct.end(), {"-u", users, "-o", dir.Path("direct")});
    const RunResult run = RunVxutil(direct);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string piped = "cat \"$1\" | \"$2\"";
    for (const std::string& word : command) piped += " " + word;
    const RunResult stream = RunProgram("/bin/sh", {"-c", piped + " -u - -o \"$3\"", "sh", users,
                                                    VXUTIL_BINARY, dir.Path("piped")});
    ASSERT_EQ(stream.status, 0) << stream.err;
    EXPECT_GT(std::filesystem::file_size(dir.Path("direct")), std::uintmax_t{70} * kTwoMillion);
    EXPECT_TRUE(SameFiles(dir.Path("direct"), dir.Path("piped"))) << command[0];
    if (kMemoryMeasured) {
      EXPECT_LE(run.maxResidentKiB, 64 * kMiB + 64 * kTwoMillion / 1024) << command[0];
    }
  }
}

// Endless input ends by itself at the record limit, in bounded memory:
// check and stats at theirs, the sorted commands at a stream's.
TEST(VxutilLargeFiles, EndlessInputStopsAtItsLimitWithItsMessage) {
  if (!kMemoryMeasured) GTEST_SKIP() << kMillionsSkipped;
  struct Case {
    std::vector<std::string> command;
    std::int64_t limit;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{"check"}, cli::kMostTalliedRecords, "checked"},
      {{"stats"}, cli::kMostTalliedRecords, "counted"},
      {{"report", "--sort"}, cli::kMostSortedFromStream, "sorted from a stream"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.command;
    args.insert(args.end(), {"-u", "/dev/urandom"});
    const RunResult run = RunVxutil(args);
    EXPECT_EQ(run.status, 2) << c.command[0];
    EXPECT_EQ(run.err, "vxutil: /dev/urandom: more than " + std::to_string(c.limit) +
                           " records cannot be " + c.what + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_LT(run.maxResidentKiB, 1024 * kMiB) << c.command[0];
  }
}

// Sparse files of twenty million records: beyond every limit, each
// command's own words, before a byte is read; a file one record beyond the
// limit of check and stats alike.
TEST(VxutilLargeFiles, FilesBeyondALimitAreRefusedWithThatLimitsMessage) {
  TempDir dir;
  struct Case {
    std::int64_t records;
    std::vector<std::string> command;
    std::int64_t limit;
    const char* what;
  };
  const std::vector<Case> cases = {
      {20'000'000, {"report", "--sort"}, kMostSortedRecords, "sorted"},
      {20'000'000, {"list", "--sort", "--desc"}, kMostSortedRecords, "sorted"},
      {20'000'000, {"check"}, cli::kMostTalliedRecords, "checked"},
      {20'000'000, {"stats"}, cli::kMostTalliedRecords, "counted"},
      {cli::kMostTalliedRecords + 1, {"check"}, cli::kMostTalliedRecords, "checked"},
      {cli::kMostTalliedRecords + 1, {"stats", "--all"}, cli::kMostTalliedRecords, "counted"},
  };
  const std::string users = dir.Path("USERS");
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteSparse(users, c.records));
    std::vector<std::string> args = c.command;
    args.insert(args.end(), {"-u", users});
    const RunResult run = RunVxutil(args);
    EXPECT_EQ(run.status, 2) << c.command[0] << " " << c.records;
    EXPECT_EQ(run.err, "vxutil: " + users + ": more than " + std::to_string(c.limit) +
                           " records cannot be " + c.what + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace vx::test
