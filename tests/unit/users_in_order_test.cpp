#include "listings/users_in_order.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "userfile/user_record.h"

namespace vx {
namespace {

// The records of a file of `count` users whose names sort in an order
// unlike the file's; every shown field differs from user to user.
std::vector<UserRecord> File(std::size_t count) {
  std::vector<UserRecord> file(count);
  for (std::size_t slot = 0; slot < count; ++slot) {
    UserRecord& record = file[slot];
    SetUserName(record, "USER " + std::to_string((slot * 7919) % 100003));
    const std::string city = "CITY " + std::to_string(slot);
    std::copy(city.begin(), city.end(), record.bytes.begin() + field_offset::CityState);
    record.bytes[field_offset::SecurityLevel] = static_cast<std::uint8_t>(slot);
    record.bytes[field_offset::LastCall + 7] = static_cast<std::uint8_t>(slot >> 8);
  }
  return file;
}

// The users of `file` sorted, holding every shown field or the names only.
SortedUsers Sorted(const std::vector<UserRecord>& file, bool keepFields) {
  LoadedUsers loaded(keepFields);
  loaded.Reserve(file.size());
  for (std::size_t slot = 0; slot < file.size(); ++slot) loaded.Add(file[slot], slot % 3 != 0);
  return SortUsersByName(std::move(loaded), 0);
}

bool Same(const ListedUser& a, const ListedUser& b) {
  return a.slot == b.slot && a.name == b.name && a.shown == b.shown && a.city == b.city &&
         a.lastCall == b.lastCall && a.level == b.level;
}

// The blocks hold the users of the order one after the other, every one
// once, blocks full but the last, whether the walk gathers them itself or
// helpers gather them ahead.
TEST(UsersInOrder, TheBlocksHoldTheOrdersUsersInTurn) {
  constexpr std::size_t kBlock = UsersInOrder::kBlock;
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, kUsersInPartsFrom + 123}) {
    const SortedUsers sorted = Sorted(File(count), true);
    FieldsInOrder fields(sorted);
    ASSERT_TRUE(fields.Load(0, {}));
    UsersInOrder inOrder(sorted, fields);
    std::size_t p = 0;
    for (std::span<const ListedUser> block = inOrder.Next(); !block.empty();
         block = inOrder.Next()) {
      ASSERT_TRUE(block.size() == kBlock || p + block.size() == count) << count << " " << p;
      for (const ListedUser& user : block) {
        ASSERT_LT(p, count);
        ASSERT_TRUE(Same(user, sorted[p])) << count << " " << p;
        ++p;
      }
    }
    EXPECT_EQ(p, count);
    EXPECT_TRUE(inOrder.Next().empty());
  }
}

// A walk that stops early (an output that failed) ends with its helpers
// stopped, wherever they were: after no block, one, or most of them.
TEST(UsersInOrder, AWalkStoppedEarlyEnds) {
  const SortedUsers sorted = Sorted(File(kUsersInPartsFrom * 2), true);
  for (const std::size_t taken : {0, 1, 20}) {
    FieldsInOrder fields(sorted);
    ASSERT_TRUE(fields.Load(0, {}));
    UsersInOrder inOrder(sorted, fields);
    std::size_t seen = 0;
    for (std::size_t b = 0; b < taken; ++b) seen += inOrder.Next().size();
    EXPECT_EQ(seen, taken * UsersInOrder::kBlock);
  }
}

// An order of names only walks the same users as one holding every
// field, its other fields read again from the file once a window, in
// windows of one block, of several, not a whole number of blocks, and of
// the whole order; small orders, and one large enough for helpers.
TEST(UsersInOrder, AnOrderOfNamesReadsTheRestAgainAWindowAtATime) {
  constexpr std::size_t kBlock = UsersInOrder::kBlock;
  for (const std::size_t count : {std::size_t{1}, kBlock * 3 + 5, kUsersInPartsFrom + 77}) {
    const std::vector<UserRecord> file = File(count);
    const SortedUsers held = Sorted(file, true);
    const SortedUsers names = Sorted(file, false);
    for (const std::size_t window : {kBlock, kBlock * 2 + 100, count}) {
      std::size_t readings = 0;
      const ReadUsersAgain readAgain = [&](const UserTake& take) {
        ++readings;
        for (std::size_t slot = 0; slot < file.size(); ++slot)
          take(static_cast<std::uint32_t>(slot), file[slot]);
        // A record the file has gained since the load is no user.
        take(static_cast<std::uint32_t>(file.size()), file[0]);
        return true;
      };
      std::size_t p = 0;
      bool lastSeen = false;
      const bool read = ForEachUserInOrder(
          names, readAgain,
          [&](const ListedUser& user, bool last) {
            EXPECT_TRUE(Same(user, held[p])) << count << " " << window << " " << p;
            EXPECT_EQ(last, p + 1 == count);
            lastSeen = last;
            ++p;
            return true;
          },
          window);
      EXPECT_TRUE(read);
      EXPECT_EQ(p, count);
      EXPECT_TRUE(lastSeen);
      EXPECT_EQ(readings, (count + window - 1) / window) << count << " " << window;
    }
  }
}

// A reading that fails ends the walk before a user of its window; an
// order holding every field is never read again.
TEST(UsersInOrder, AFailedReadingEndsTheWalkAndHeldFieldsAreNotReadAgain) {
  const std::vector<UserRecord> file = File(UsersInOrder::kBlock * 2);
  std::size_t visited = 0, readings = 0;
  const auto count = [&](const ListedUser&, bool) { return ++visited, true; };
  const ReadUsersAgain failing = [&](const UserTake& take) {
    take(0, file[0]);
    return ++readings > 1 ? false : true;
  };
  EXPECT_FALSE(ForEachUserInOrder(Sorted(file, false), failing, count, UsersInOrder::kBlock));
  EXPECT_EQ(visited, UsersInOrder::kBlock);
  EXPECT_EQ(readings, 2u);

  visited = readings = 0;
  EXPECT_TRUE(ForEachUserInOrder(Sorted(file, true), failing, count, UsersInOrder::kBlock));
  EXPECT_EQ(visited, file.size());
  EXPECT_EQ(readings, 0u);
}

}  // namespace
}  // namespace vx
