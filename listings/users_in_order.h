// The users of a sorted order walked from the first to the last, in
// blocks copied into order ahead of the walk. The users of a large file
// lie anywhere in memory as the order reaches them, and fetching each
// from there cost a sorted listing more than writing it; helper threads
// on the other cores gather the next blocks meanwhile, so that the walk
// reads its users in sequence. A small order, or a machine of one core,
// is gathered block by block by the walk itself.
//
// A large file's order holds only the names (listings/name_order.h): the
// other shown fields of a window of places are read again from the file,
// in file order, on the walk's own thread, each time the walk reaches a
// new window; the helpers only ever copy memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "listings/name_order.h"
#include "userfile/user_record.h"

namespace vx {

// Reads every record of the user file again, in order, handing each to
// take(slot, record); false when one could not be read.
using UserTake = std::function<void(std::uint32_t slot, const UserRecord& record)>;
using ReadUsersAgain = std::function<bool(const UserTake& take)>;

// The shown fields of the places from First() to End() of the order, read
// again from the file, or those the order holds.
class FieldsInOrder {
 public:
  // `room`: places a window holds; 0 for WindowFor(the order's size).
  explicit FieldsInOrder(const SortedUsers& sorted, std::size_t room = 0);

  // Makes the window from place `first` on ready, reading the file again
  // where the order does not hold the fields; false when that failed.
  bool Load(std::size_t first, const ReadUsersAgain& readAgain);
  std::size_t First() const { return first_; }
  std::size_t End() const { return end_; }
  // The user at place `p` of the window.
  ListedUser At(std::size_t p) const;
  // Asks for what At(p) reads to be brought near.
  void Prefetch(std::size_t p) const;
  // Places a window holds: 16 MiB, and 27 bytes a user of the order, of
  // fields; whole blocks of the walk.
  static std::size_t WindowFor(std::size_t users);

 private:
  // Where the fields of the user in `slot` lie in the window.
  std::size_t IndexOf(std::uint32_t slot) const;

  const SortedUsers& sorted_;
  // For a window smaller than the order: a bit a slot, set for the
  // window's users, and the bits set in the words before each word.
  std::vector<std::uint64_t> inWindow_;
  std::vector<std::uint32_t> before_;
  std::unique_ptr<ShownFields[]> window_;
  std::size_t room_ = 0;
  std::size_t first_ = 0, end_ = 0;
};

class UsersInOrder {
 public:
  // Users in a block, and blocks a helper may gather ahead of the walk.
  static constexpr std::size_t kBlock = 4096;
  static constexpr std::size_t kBlocksAheadPerHelper = 2;

  // The users of the places of `fields`' window; starts the helpers when
  // `sorted` holds at least kUsersInPartsFrom users. Both must outlive it.
  UsersInOrder(const SortedUsers& sorted, const FieldsInOrder& fields);
  // Stops the helpers wherever the walk has got to and waits for them.
  ~UsersInOrder();

  UsersInOrder(const UsersInOrder&) = delete;
  UsersInOrder& operator=(const UsersInOrder&) = delete;

  // The next block of users in order: kBlock of them, fewer in the last
  // block, none at the end of the window. Good until the next call.
  std::span<const ListedUser> Next();

 private:
  struct Slot {
    std::atomic<std::int64_t> holds{-1};  // the block gathered into it
    std::unique_ptr<ListedUser[]> users;
  };

  // Copies block `block` of the window into `into`; its size.
  std::size_t Gather(std::size_t block, ListedUser* into) const;
  void Help(std::size_t helper);

  const FieldsInOrder& fields_;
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

// Walks the users of `sorted` in order: visit(user, last) for each, `last`
// true at the last place; a visit that returns false ends the walk. The
// fields the order does not hold are read with `readAgain`, a window at a
// time (`window` places, 0 for FieldsInOrder::WindowFor); false when that
// failed, true otherwise.
template <typename Visit>
bool ForEachUserInOrder(const SortedUsers& sorted, const ReadUsersAgain& readAgain, Visit visit,
                        std::size_t window = 0) {
  FieldsInOrder fields(sorted, window);
  std::size_t position = 0;
  for (std::size_t first = 0; first < sorted.size(); first = fields.End()) {
    if (!fields.Load(first, readAgain)) return false;
    UsersInOrder inOrder(sorted, fields);
    for (std::span<const ListedUser> block = inOrder.Next(); !block.empty(); block = inOrder.Next())
      for (const ListedUser& user : block)
        if (!visit(user, ++position == sorted.size())) return true;
  }
  return true;
}

}  // namespace vx
