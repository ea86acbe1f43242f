// The duplicate names of check and stats: the same names and records
// whether the names are kept as they come or read again from the file,
// in the order of their first record, and a file that changed in between.
#include "cli/duplicate_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vx::cli {
namespace {

UserRecord Named(const std::string& name) {
  UserRecord record{};
  SetUserName(record, name);
  return record;
}

// Each name found with its records, as "NAME: 1 4".
std::vector<std::string> Found(const DuplicateNames& names) {
  std::vector<std::string> found;
  for (const DuplicateNames::Name& n : names.Names()) {
    std::string line(reinterpret_cast<const char*>(n.name.data()), n.name.size());
    line = line.substr(0, line.find_last_not_of(' ') + 1) + ":";
    for (std::size_t k = n.from; k < n.from + n.count; ++k)
      line += " " + std::to_string(names.Records()[k]);
    found.push_back(line);
  }
  return found;
}

TEST(DuplicateNames, TheSameNamesWhetherKeptOrReadAgainInTheOrderOfTheirFirstRecord) {
  struct Case {
    std::vector<std::string> file;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"ANN"}, {}},
      {{"ANN", "BOB", "CARL"}, {}},
      {{"BOB", "ANN", "BOB", "ANN", "BOB"}, {"BOB: 1 3 5", "ANN: 2 4"}},
      // Trailing blanks aside the 31 bytes decide: a NUL is no blank.
      {{"ANN", std::string("ANN\0", 4), "ann", "ANN "}, {"ANN: 1 4"}},
      {{"X", "Y", "Y", "X", "Z", "Z", "Z"}, {"X: 1 4", "Y: 2 3", "Z: 5 6 7"}},
  };
  for (const Case& c : cases) {
    std::vector<UserRecord> file;
    for (const std::string& name : c.file) file.push_back(Named(name));
    std::size_t readings = 0;
    DuplicateNames reread([&](const RecordVisit& visit) {
      ++readings;
      for (std::size_t r = 0; r < file.size(); ++r)
        visit(static_cast<std::int64_t>(r + 1), file[r]);
      return Failure{};
    });
    DuplicateNames kept;
    for (std::size_t r = 0; r < file.size(); ++r) {
      reread.Add(static_cast<std::int64_t>(r + 1), file[r].bytes.data());
      kept.Add(static_cast<std::int64_t>(r + 1), file[r].bytes.data());
    }
    ASSERT_FALSE(reread.Resolve());
    ASSERT_FALSE(kept.Resolve());
    EXPECT_EQ(Found(reread), c.found) << c.file.size();
    EXPECT_EQ(Found(kept), c.found) << c.file.size();
    // Only names that may be held twice send it back to the file.
    EXPECT_EQ(readings, c.found.empty() ? 0u : 1u);
    std::size_t records = 0;
    for (const DuplicateNames::Name& n : reread.Names()) records += n.count;
    EXPECT_EQ(reread.DuplicateRecords(), static_cast<std::int64_t>(records));
  }
}

// Records passed over (an empty slot) leave gaps in the numbers; a file
// read again that now holds other names there, or ends before them, has
// them compared as it reads now; a failed reading is the failure.
TEST(DuplicateNames, GapsAChangedFileAndAFailedReading) {
  std::vector<UserRecord> now = {Named("ANN"), Named("NEWUSER"), Named("ANN"), Named("BOB"),
                                 Named("ANN")};
  DuplicateNames changed([&](const RecordVisit& visit) {
    for (std::size_t r = 0; r < 4; ++r) visit(static_cast<std::int64_t>(r + 1), now[r]);
    return Failure{};
  });
  for (const std::int64_t r : {1, 3, 5}) changed.Add(r, Named("ANN").bytes.data());
  ASSERT_FALSE(changed.Resolve());
  EXPECT_EQ(Found(changed), std::vector<std::string>{"ANN: 1 3"});

  DuplicateNames failing([](const RecordVisit&) { return ProgramFailure(62); });
  failing.Add(1, Named("ANN").bytes.data());
  failing.Add(2, Named("ANN").bytes.data());
  EXPECT_EQ(failing.Resolve().number, 62);
}

}  // namespace
}  // namespace vx::cli
