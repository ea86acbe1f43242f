// The users of a sorted order walked from the first to the last, in
// blocks copied into order ahead of the walk. The users of a large file
// lie anywhere in memory as the order reaches them, and fetching each
// from there cost a sorted listing more than writing it; helper threads
// on the other cores gather the next blocks meanwhile, so that the walk
// reads its users in sequence. A small order, or a machine of one core,
// is gathered block by block by the walk itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "listings/name_order.h"

namespace vx {

class UsersInOrder {
 public:
  // Users in a block, and blocks a helper may gather ahead of the walk.
  static constexpr std::size_t kBlock = 4096;
  static constexpr std::size_t kBlocksAheadPerHelper = 2;

  // Starts the helpers when `sorted` holds at least kUsersInPartsFrom users.
  // `sorted` must outlive the walk.
  explicit UsersInOrder(const SortedUsers& sorted);
  // Stops the helpers wherever the walk has got to and waits for them.
  ~UsersInOrder();

  UsersInOrder(const UsersInOrder&) = delete;
  UsersInOrder& operator=(const UsersInOrder&) = delete;

  // The next block of users in order: kBlock of them, fewer in the last
  // block, none at the end. Good until the next call.
  std::span<const ListedUser> Next();

 private:
  struct Slot {
    std::atomic<std::int64_t> holds{-1};  // the block gathered into it
    std::unique_ptr<ListedUser[]> users;
  };

  // Copies block `block` of the order into `into`; its size.
  std::size_t Gather(std::size_t block, ListedUser* into) const;
  void Help(std::size_t helper);

  const SortedUsers& sorted_;
  std::size_t blocks_;
  std::size_t next_ = 0;     // the block the walk takes next
  std::size_t planned_ = 0;  // helpers meant to run: block b is helper b % planned_'s
  std::vector<std::thread> helpers_;
  std::unique_ptr<Slot[]> slots_;
  std::size_t slotCount_ = 1;
  // Blocks the walk is done with; a helper waits on it for a free slot.
  std::atomic<std::int64_t> released_{0};
  std::atomic<bool> stop_{false};
};

// Walks the users of `sorted` in order through UsersInOrder: visit(user,
// last) for each, `last` true at the last position; a visit that returns
// false ends the walk.
template <typename Visit>
void ForEachUserInOrder(const SortedUsers& sorted, Visit visit) {
  UsersInOrder inOrder(sorted);
  std::size_t position = 0;
  for (std::span<const ListedUser> block = inOrder.Next(); !block.empty(); block = inOrder.Next())
    for (const ListedUser& user : block)
      if (!visit(user, ++position == sorted.size())) return;
}

}  // namespace vx
