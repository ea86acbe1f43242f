#include "listings/users_in_order.h"

#include <algorithm>
#include <bit>
#include <new>
#include <system_error>

#include "platform/parallel_parts.h"

namespace vx {

namespace {

// What a window holds besides the order: a fixed part, and a part that
// grows with the order, so that an order of up to two million users is
// read again once, a larger one in two windows, and the whole stays
// within 64 bytes a user and 16 MiB.
constexpr std::size_t kWindowFixedBytes = std::size_t{16} << 20;
constexpr std::size_t kWindowBytesPerUser = 27;

}  // namespace

std::size_t FieldsInOrder::WindowFor(std::size_t users) {
  const std::size_t room = (kWindowFixedBytes + kWindowBytesPerUser * users) / sizeof(ShownFields);
  const std::size_t blocks = std::max<std::size_t>(room / UsersInOrder::kBlock, 1);
  return std::min(users, blocks * UsersInOrder::kBlock);
}

FieldsInOrder::FieldsInOrder(const SortedUsers& sorted, std::size_t room) : sorted_(sorted) {
  if (sorted.HoldsFields() || sorted.empty()) return;
  room_ = room > 0 ? std::min(room, sorted.size()) : WindowFor(sorted.size());
  window_ = std::make_unique_for_overwrite<ShownFields[]>(room_);
  if (room_ < sorted.size()) {
    inWindow_.resize((sorted.size() + 63) / 64);
    before_.resize(inWindow_.size());
  }
}

bool FieldsInOrder::Load(std::size_t first, const ReadUsersAgain& readAgain) {
  first_ = first;
  if (sorted_.HoldsFields()) {
    end_ = sorted_.size();
    return true;
  }
  end_ = std::min(sorted_.size(), first + room_);
  // The window holds the fields of its users in the order of their slots,
  // so that the file, read in that order, fills it from its start; a user
  // finds its fields through the slots of the window before its own.
  if (!inWindow_.empty()) {
    std::fill(inWindow_.begin(), inWindow_.end(), 0);
    for (std::size_t p = first_; p < end_; ++p) {
      const std::uint32_t slot = sorted_.SlotAt(p);
      inWindow_[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
    std::uint32_t count = 0;
    for (std::size_t w = 0; w < inWindow_.size(); ++w) {
      before_[w] = count;
      count += static_cast<std::uint32_t>(std::popcount(inWindow_[w]));
    }
  }
  std::size_t next = 0;
  return readAgain([this, &next](std::uint32_t slot, const UserRecord& record) {
    // Records the file has gained since the load are no users.
    if (slot >= sorted_.size()) return;
    if (!inWindow_.empty() && (inWindow_[slot / 64] >> (slot % 64) & 1) == 0) return;
    window_[next++] = ShownFieldsOf(record);
  });
}

std::size_t FieldsInOrder::IndexOf(std::uint32_t slot) const {
  if (inWindow_.empty()) return slot;
  const std::uint64_t below = inWindow_[slot / 64] & ((std::uint64_t{1} << (slot % 64)) - 1);
  return before_[slot / 64] + static_cast<std::size_t>(std::popcount(below));
}

ListedUser FieldsInOrder::At(std::size_t p) const {
  const std::uint32_t slot = sorted_.SlotAt(p);
  const ShownFields& fields =
      sorted_.HoldsFields() ? sorted_.FieldsOf(slot) : window_[IndexOf(slot)];
  return ListedUserFrom(sorted_.NameOf(slot), fields, slot, sorted_.ShownOf(slot));
}

void FieldsInOrder::Prefetch(std::size_t p) const {
  sorted_.Prefetch(p);
  if (window_ == nullptr) return;
  const auto* fields = reinterpret_cast<const char*>(&window_[IndexOf(sorted_.SlotAt(p))]);
  __builtin_prefetch(fields);
  __builtin_prefetch(fields + sizeof(ShownFields) - 1);
}

UsersInOrder::UsersInOrder(const SortedUsers& sorted, const FieldsInOrder& fields)
    : fields_(fields), blocks_((fields.End() - fields.First() + kBlock - 1) / kBlock) {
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
  const std::size_t from = fields_.First() + block * kBlock;
  const std::size_t count = std::min(kBlock, fields_.End() - from);
  // The users the order reaches next lie anywhere: each one is asked for
  // some places ahead, so that it is at hand when the copy gets there.
  constexpr std::size_t kAhead = 64;
  for (std::size_t k = 0; k < count; ++k) {
    if (from + k + kAhead < fields_.End()) fields_.Prefetch(from + k + kAhead);
    into[k] = fields_.At(from + k);
  }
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
  const std::size_t count = std::min(kBlock, fields_.End() - fields_.First() - block * kBlock);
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
