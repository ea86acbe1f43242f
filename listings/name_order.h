// The name order's pure pieces, shared by vx's listings and report and by
// vxutil: the LAST FIRST name form, the sort of an index over a table of
// records by one of their members as raw bytes, and the users of a file in
// order of their 31-byte names. Nothing here reads an option or a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "userfile/user_record.h"

namespace vx {

// The last word first: "JOHN Q ADAMS" gives "ADAMS, JOHN Q". Blanks
// (code 32 only) at both ends are removed first; a single word, or
// nothing, comes back trimmed.
std::string LastFirstName(std::string_view name);

// Replaces the record's name by its LAST FIRST form, cut to 31 characters
// or blank-padded; no other byte changes.
void ConvertToLastFirst(UserRecord& record);

// Entry k becomes start + k for k = 0 .. count - 1.
void FillIndex(std::vector<std::int32_t>& index, std::int32_t start, std::int64_t count);

// Orders the first `count` index entries so that the members they name are
// ascending (direction 0) or descending (any other value), comparing the
// `memberSize` bytes at `memberOffset` of each element as unsigned bytes.
// Entry value v names table[v]. Only the index moves. Entries whose
// members are equal keep the order they had. The sort runs on a compact
// array of keys, twelve bytes of the member and the entry, sorted by
// their bytes (radix); the table is read once in order for the first
// twelve bytes, and again only for members that agree in them. A large
// index is sorted in parts, side by side on up to four cores
// (platform/parallel_parts.h); the order is the same.
void IndexSort(const std::vector<UserRecord>& table, std::vector<std::int32_t>& index,
               std::int64_t count, int direction, int memberOffset, int memberSize);

// What a listing in name order shows of one record: the name as it is
// shown (LAST FIRST already applied where asked for), the city/state, the
// security level as stored and the first 8 characters of the last call,
// whether the record is shown at all, and its slot in the file. 72 bytes
// where the record is 128, so that the order of a large file is built in
// little memory.
struct ListedUser {
  std::array<std::uint8_t, UserNameWidth> name;
  std::uint8_t shown;  // 1: the listing shows the record, 0: it passes over it
  std::array<std::uint8_t, CityStateWidth> city;
  std::array<std::uint8_t, 8> lastCall;  // the first 8 of its 14 characters
  std::array<std::uint8_t, 2> level;     // SecurityLevel's two bytes as stored
  std::uint32_t slot;                    // the record number less one
};
static_assert(sizeof(ListedUser) == 72);

// Users as they are loaded, in file order.
using ListedUsers = std::vector<ListedUser>;

// The shown fields of `record`, in slot `slot`.
ListedUser ListedUserOf(const UserRecord& record, std::uint32_t slot, bool shown);

// A user as a record holding exactly the fields a listing shows (name,
// city/state, security level, the last call's first 8 characters), every
// other byte 0: what the list line and the report line are written from.
// One record is held and its four fields rewritten for each user.
class ShownRecord {
 public:
  // The record of `user`; good until the next call.
  const UserRecord& Of(const ListedUser& user);

 private:
  UserRecord record_{};
};

// The users in name order: a listing walks them from first to last. The
// users stay where they were loaded, in file order; the order is a list of
// their places (4 bytes a user), so that sorting moves no user.
class SortedUsers {
 public:
  using Order = std::vector<std::uint32_t>;

  SortedUsers() = default;
  // `order` holds each place of `users` once.
  SortedUsers(ListedUsers users, Order order)
      : users_(std::move(users)), order_(std::move(order)) {}

  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // The user at place `p` of the order, 0 the first. The users a walk in
  // order reaches next lie anywhere in memory: each look-up asks for the
  // one kAhead places on, so that it is at hand when the walk gets there.
  const ListedUser& operator[](std::size_t p) const {
    if (p + kAhead < order_.size()) {
      const auto* ahead = reinterpret_cast<const char*>(&users_[order_[p + kAhead]]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(ListedUser) - 1);
    }
    return users_[order_[p]];
  }

 private:
  static constexpr std::size_t kAhead = 16;
  ListedUsers users_;
  Order order_;
};

// The screen-free core of the sorted order: takes users whose names are
// already in the form to be shown and puts them in order by the 31-byte
// name as unsigned bytes, ascending for direction 0 and descending for any
// other value; users of the same name keep their file order (their places
// in `users` ascending). The sort runs on a compact array of keys, twelve
// bytes of the name and the place, sorted by their bytes (radix): a million
// users sort in a few passes over 32 MB of keys, built from the users read
// in sequence, on up to four cores at once. Reads no option and no file,
// so the program and the command-line companion build the same order.
SortedUsers SortUsersByName(ListedUsers users, int direction);

// From this many users on, the sort and the walk in order run on several
// cores (platform/parallel_parts.h): below it, starting threads would cost
// more than they save.
inline constexpr std::size_t kUsersInPartsFrom = std::size_t{1} << 16;

// The most records the sorted order holds in memory: 576 MiB of listed
// users, 256 MiB more of keys while they sort (their order, 32 MiB, is
// made once the keys are gone), so that a sort of any file stays within
// 1 GiB; far beyond any board's user file.
inline constexpr std::int64_t kMostSortedRecords = std::int64_t{1} << 23;

}  // namespace vx
