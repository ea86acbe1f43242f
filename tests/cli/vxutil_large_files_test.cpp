// vxutil on files far larger than a board's: check and stats within their
// memory bound on two million distinct names, duplicates found across the
// whole of such a file, endless input stopped at the record limit, and
// files beyond a limit refused with the limit's own message. The files
// live in /tmp and go with the test; a memory figure is the child's peak
// resident size, which the sanitizers' shadow memory makes meaningless, so
// their build skips those assertions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/duplicate_names.h"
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

constexpr long kMiB = 1024;  // ru_maxrss counts KiB

// `count` records, each a user of its own name ("USER 0000001" ...), with
// real dates, written in large pieces; record `twin`, when not 0, takes
// the name of record 1.
bool WriteDistinctUsers(const std::string& path, std::int64_t count, std::int64_t twin = 0) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  crafted::User user;
  std::string block;
  bool written = true;
  for (std::int64_t r = 1; r <= count && written; ++r) {
    char name[32];
    std::snprintf(name, sizeof name, "USER %07lld", static_cast<long long>(r == twin ? 1 : r));
    user.name = name;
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

TEST(VxutilLargeFiles, CheckAndStatsOfTwoMillionDistinctNamesStayWithin64MiB) {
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
  TempDir dir;
  const std::string users = dir.Path("USERS");
  ASSERT_TRUE(WriteDistinctUsers(users, kTwoMillion, kTwoMillion));
  const RunResult check = RunVxutil({"check", "-u", users});
  EXPECT_EQ(check.status, 3) << check.err;
  EXPECT_NE(check.out.find("duplicate names: 1\n  \"USER 0000001\": records 1, 2000000\n"),
            std::string::npos)
      << check.out.substr(0, 400);
  const RunResult stats = RunVxutil({"stats", "--json", "-u", users});
  EXPECT_NE(stats.out.find("\"DuplicateNames\": 1,\n  \"DuplicateNameRecords\": 2,"),
            std::string::npos)
      << stats.out;
}

// Endless input ends by itself at the record limit, in bounded memory.
TEST(VxutilLargeFiles, CheckAndStatsOfEndlessInputStopAtTheirLimitWithItsMessage) {
  const std::string limit = std::to_string(cli::kMostTalliedRecords);
  for (const auto& [command, what] : std::vector<std::pair<std::string, std::string>>{
           {"check", "checked"}, {"stats", "counted"}}) {
    const RunResult run = RunVxutil({command, "-u", "/dev/urandom"});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.err,
              "vxutil: /dev/urandom: more than " + limit + " records cannot be " + what + "\n");
    EXPECT_EQ(run.out, "");
    if (kMemoryMeasured) {
      EXPECT_LT(run.maxResidentKiB, 1024 * kMiB) << command;
    }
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
