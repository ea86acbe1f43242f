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
// whether the record is shown at all, and its slot in the file: what the
// walk in order hands over, a block of users at a time.
struct ListedUser {
  std::array<std::uint8_t, UserNameWidth> name;
  std::uint8_t shown;  // 1: the listing shows the record, 0: it passes over it
  std::array<std::uint8_t, CityStateWidth> city;
  std::array<std::uint8_t, 8> lastCall;  // the first 8 of its 14 characters
  std::array<std::uint8_t, 2> level;     // SecurityLevel's two bytes as stored
  std::uint32_t slot;                    // the record number less one
};
static_assert(sizeof(ListedUser) == 72);

// The shown fields of `record`, in slot `slot`.
ListedUser ListedUserOf(const UserRecord& record, std::uint32_t slot, bool shown);

// A name as it is shown, the sort's key.
using ShownName = std::array<std::uint8_t, UserNameWidth>;

// What a listing shows of a record besides its name: 34 bytes.
struct ShownFields {
  std::array<std::uint8_t, CityStateWidth> city;
  std::array<std::uint8_t, 8> lastCall;
  std::array<std::uint8_t, 2> level;
};
static_assert(sizeof(ShownFields) == CityStateWidth + 10);

ShownFields ShownFieldsOf(const UserRecord& record);

// The user in `slot` of that name, those fields and shown or not.
ListedUser ListedUserFrom(const ShownName& name, const ShownFields& fields, std::uint32_t slot,
                          bool shown);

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

// Users as they are loaded, in file order: the name as it is shown and
// whether the listing shows the record, 31 bytes and a bit a user; the
// other shown fields (34 bytes) only when asked for (a file of up to
// kFieldsKeptUpTo records, or input that cannot be read again), beside the
// name, so that the walk in order finds all of a user at one place. A
// larger file's other fields are read again from the file as the walk in
// order reaches them (listings/users_in_order.h), so that its order is
// built in little memory.
class LoadedUsers {
 public:
  LoadedUsers() = default;
  explicit LoadedUsers(bool keepFields) : keepFields_(keepFields) {}

  // Room for `count` users, taken at once.
  void Reserve(std::size_t count);
  // The next user: `record`, its name already as shown.
  void Add(const UserRecord& record, bool shown);

  std::size_t size() const { return shown_.size(); }
  bool KeepsFields() const { return keepFields_; }
  const ShownName& NameOf(std::uint32_t slot) const {
    return keepFields_ ? kept_[slot].name : names_[slot];
  }
  // The block the users are loaded into and its room in bytes, for making
  // its pages ready.
  void* Block() { return keepFields_ ? static_cast<void*>(kept_.data()) : names_.data(); }
  std::size_t Room() const {
    return keepFields_ ? kept_.capacity() * sizeof(KeptUser)
                       : names_.capacity() * sizeof(ShownName);
  }

 private:
  friend class SortedUsers;
  struct KeptUser {
    ShownName name;
    ShownFields fields;
  };
  static_assert(sizeof(KeptUser) == UserNameWidth + sizeof(ShownFields));

  bool keepFields_ = false;
  std::vector<ShownName> names_;  // without keepFields_
  std::vector<KeptUser> kept_;    // with keepFields_
  std::vector<bool> shown_;
};

// Up to this many records the loaded users keep all their shown fields
// (34 MiB more than the names alone at the most): a board's file is sorted
// with no further reads, as a table of its records would be, and a file
// of a million records as fast as one; a larger file is read again.
inline constexpr std::size_t kFieldsKeptUpTo = std::size_t{1} << 20;

// The users in name order: a listing walks them from first to last
// (listings/users_in_order.h). The users stay where they were loaded, in
// file order; the order is a list of their slots (4 bytes a user), so
// that sorting moves no user.
class SortedUsers {
 public:
  using Order = std::vector<std::uint32_t>;

  SortedUsers() = default;
  // `order` holds each slot of `users` once.
  SortedUsers(LoadedUsers users, Order order)
      : users_(std::move(users)), order_(std::move(order)) {}

  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // Whether every shown field is held; else the walk reads them again.
  bool HoldsFields() const { return users_.keepFields_; }

  // The slot at place `p` of the order, 0 the first.
  std::uint32_t SlotAt(std::size_t p) const { return order_[p]; }
  const ShownName& NameOf(std::uint32_t slot) const { return users_.NameOf(slot); }
  bool ShownOf(std::uint32_t slot) const { return users_.shown_[slot]; }
  // Only when HoldsFields.
  const ShownFields& FieldsOf(std::uint32_t slot) const { return users_.kept_[slot].fields; }
  // Asks for the held parts of the user at place `p` to be brought near:
  // the users a walk in order reaches next lie anywhere in memory.
  void Prefetch(std::size_t p) const {
    if (p >= order_.size()) return;
    const auto* user = reinterpret_cast<const char*>(&NameOf(order_[p]));
    __builtin_prefetch(user);
    __builtin_prefetch(
        user + (users_.keepFields_ ? sizeof(LoadedUsers::KeptUser) : sizeof(ShownName)) - 1);
  }
  // The user at place `p`, only when HoldsFields.
  ListedUser operator[](std::size_t p) const {
    const std::uint32_t slot = order_[p];
    return ListedUserFrom(NameOf(slot), FieldsOf(slot), slot, ShownOf(slot));
  }

 private:
  LoadedUsers users_;
  Order order_;
};

// The screen-free core of the sorted order: takes users whose names are
// already in the form to be shown and puts them in order by the 31-byte
// name as unsigned bytes, ascending for direction 0 and descending for any
// other value; users of the same name keep their file order (their slots
// ascending). The sort runs on a compact array of keys, twelve bytes of
// the name and the slot, sorted by their bytes (radix): a million users
// sort in a few passes over 32 MB of keys, built from the names read in
// sequence, on up to four cores at once. Reads no option and no file, so
// the program and the command-line companion build the same order.
SortedUsers SortUsersByName(LoadedUsers users, int direction);

// From this many users on, the sort and the walk in order run on several
// cores (platform/parallel_parts.h): below it, starting threads would cost
// more than they save.
inline constexpr std::size_t kUsersInPartsFrom = std::size_t{1} << 16;

// The most records the sorted order holds: beyond kFieldsKeptUpTo at most
// 63 bytes a record of names, keys and their second block while they
// sort, and then 63 bytes of names, order and fields read again, 16 MiB
// aside (listings/users_in_order.h), so that a sort of any file stays
// within 1 GiB; far beyond any board's user file.
inline constexpr std::int64_t kMostSortedRecords = std::int64_t{1} << 24;

}  // namespace vx
