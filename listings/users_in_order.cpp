#include "listings/users_in_order.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/parallel_parts.h"

namespace vx {

UsersInOrder::UsersInOrder(const SortedUsers& sorted)
    : sorted_(sorted), blocks_((sorted.size() + kBlock - 1) / kBlock) {
  const std::size_t helpers = sorted.size() >= kUsersInPartsFrom ? ParallelParts() - 1 : 0;
  planned_ = helpers;
  if (helpers > 0) slotCount_ = helpers * kBlocksAheadPerHelper;
  slots_ = std::make_unique<Slot[]>(slotCount_);
  for (std::size_t s = 0; s < slotCount_; ++s)
    slots_[s].users = std::make_unique_for_overwrite<ListedUser[]>(kBlock);
  if (helpers == 0) return;
  // A helper that cannot be started leaves its blocks to the walk.
  try {
    helpers_.reserve(helpers);
    for (std::size_t h = 0; h < helpers; ++h)
      helpers_.push_back(ThreadBlockingSignals([this, h] { Help(h); }));
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

UsersInOrder::~UsersInOrder() {
  stop_.store(true);
  // A helper waiting for a free slot wakes to the stop.
  released_.store(static_cast<std::int64_t>(blocks_) + 1);
  released_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

std::size_t UsersInOrder::Gather(std::size_t block, ListedUser* into) const {
  const std::size_t from = block * kBlock;
  const std::size_t count = std::min(kBlock, sorted_.size() - from);
  for (std::size_t k = 0; k < count; ++k) into[k] = sorted_[from + k];
  return count;
}

// Helper h of n gathers blocks h, h + n, h + 2n ..., each into its slot
// once the walk is done with the block the slot held before.
void UsersInOrder::Help(std::size_t helper) {
  for (std::size_t block = helper; block < blocks_; block += planned_) {
    const auto wanted = static_cast<std::int64_t>(block);
    for (std::int64_t released = released_.load();
         wanted >= released + static_cast<std::int64_t>(slotCount_); released = released_.load())
      released_.wait(released);
    if (stop_.load()) return;
    Slot& slot = slots_[block % slotCount_];
    Gather(block, slot.users.get());
    slot.holds.store(wanted);
    slot.holds.notify_all();
  }
}

std::span<const ListedUser> UsersInOrder::Next() {
  if (next_ >= blocks_) return {};
  const std::size_t block = next_++;
  // The block before this one is done with: its slot is free again.
  released_.store(static_cast<std::int64_t>(block));
  released_.notify_all();
  Slot& slot = slots_[block % slotCount_];
  const std::size_t count = std::min(kBlock, sorted_.size() - block * kBlock);
  // A block of a helper that did not start is gathered here.
  if (block % std::max<std::size_t>(planned_, 1) >= helpers_.size()) {
    Gather(block, slot.users.get());
    return {slot.users.get(), count};
  }
  const auto wanted = static_cast<std::int64_t>(block);
  for (std::int64_t holds = slot.holds.load(); holds != wanted; holds = slot.holds.load())
    slot.holds.wait(holds);
  return {slot.users.get(), count};
}

}  // namespace vx
