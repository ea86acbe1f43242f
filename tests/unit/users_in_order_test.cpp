#include "listings/users_in_order.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "userfile/user_record.h"

namespace vx {
namespace {

// `count` users of names that sort in an order unlike the file's.
SortedUsers Sorted(std::size_t count) {
  ListedUsers listed;
  listed.reserve(count);
  for (std::size_t slot = 0; slot < count; ++slot) {
    UserRecord record{};
    SetUserName(record, "USER " + std::to_string((slot * 7919) % 100003));
    listed.push_back(ListedUserOf(record, static_cast<std::uint32_t>(slot), slot % 3 != 0));
  }
  return SortUsersByName(std::move(listed), 0);
}

// The blocks hold the users of the order one after the other, every one
// once, blocks full but the last, whether the walk gathers them itself or
// helpers gather them ahead.
TEST(UsersInOrder, TheBlocksHoldTheOrdersUsersInTurn) {
  constexpr std::size_t kBlock = UsersInOrder::kBlock;
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, kUsersInPartsFrom + 123}) {
    const SortedUsers sorted = Sorted(count);
    UsersInOrder inOrder(sorted);
    std::size_t p = 0;
    for (std::span<const ListedUser> block = inOrder.Next(); !block.empty();
         block = inOrder.Next()) {
      ASSERT_TRUE(block.size() == kBlock || p + block.size() == count) << count << " " << p;
      for (const ListedUser& user : block) {
        ASSERT_LT(p, count);
        const ListedUser& expected = sorted[p];
        ASSERT_EQ(user.slot, expected.slot) << count << " " << p;
        ASSERT_TRUE(user.name == expected.name && user.shown == expected.shown &&
                    user.city == expected.city && user.lastCall == expected.lastCall &&
                    user.level == expected.level)
            << count << " " << p;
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
  const SortedUsers sorted = Sorted(kUsersInPartsFrom * 2);
  for (const std::size_t taken : {0, 1, 20}) {
    UsersInOrder inOrder(sorted);
    std::size_t seen = 0;
    for (std::size_t b = 0; b < taken; ++b) seen += inOrder.Next().size();
    EXPECT_EQ(seen, taken * UsersInOrder::kBlock);
  }
}

}  // namespace
}  // namespace vx
