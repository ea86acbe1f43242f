#include "listings/name_order.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/parallel_parts.h"

namespace vx {

std::string LastFirstName(std::string_view name) {
  // Only code 32 counts as a blank; NUL and other bytes stay part of the name.
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = name.find_last_not_of(' ');
  const std::string_view trimmed = name.substr(first, last - first + 1);
  // Only the last blank splits: the rest, blanks and all, follows the comma.
  const std::size_t split = trimmed.rfind(' ');
  if (split == std::string_view::npos) return std::string(trimmed);
  std::string result(trimmed.substr(split + 1));
  result += ", ";
  result += trimmed.substr(0, split);
  return result;
}

void ConvertToLastFirst(UserRecord& record) {
  SetUserName(record, LastFirstName(UserName(record)));
}

void FillIndex(std::vector<std::int32_t>& index, std::int32_t start, std::int64_t count) {
  if (count <= 0) return;
  // The index grows to hold `count` entries, so nothing is written past it.
  if (static_cast<std::int64_t>(index.size()) < count)
    index.resize(static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k)
    index[static_cast<std::size_t>(k)] = start + static_cast<std::int32_t>(k);
}

namespace {

// One element as the sort sees it, 16 bytes: twelve bytes of its member
// from the byte the sort has reached, as big-endian numbers (complemented
// for a descending sort, so that ascending keys give descending members),
// and the element's position before the sort.
struct SortKey {
  std::uint64_t high;  // the window's bytes 0 to 7
  std::uint32_t low;   // its bytes 8 to 11
  std::uint32_t position;
};

constexpr std::size_t kWindow = 12;
// Runs this short are sorted by comparison; longer ones by their next byte.
constexpr std::size_t kSmallRun = 32;

// `count` bytes (at most 8) as one number, the first the most significant;
// bytes past `available` count as 0.
std::uint64_t BigEndian(const std::uint8_t* bytes, std::size_t count, std::size_t available) {
  if (count == 8 && available >= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word = word << 8 | (i < available ? bytes[i] : 0u);
  return word;
}

// The members being sorted, `size` bytes of each element (`at` gives
// those of the element in a position), and how two of them compare.
template <typename MemberAt>
struct Members {
  MemberAt at;
  std::size_t size;
  bool descending;

  // The key of the element in `position`, its window starting at byte
  // `from` of the member.
  SortKey Key(std::uint32_t position, std::size_t from) const {
    const std::uint8_t* member = at(position) + from;
    const std::size_t left = size - from;
    std::uint64_t high = BigEndian(member, 8, left);
    auto low = static_cast<std::uint32_t>(
        BigEndian(member + std::min<std::size_t>(left, 8), 4, left > 8 ? left - 8 : 0));
    if (descending) high = ~high, low = ~low;
    return {high, low, position};
  }

  // Keys whose windows end before byte `end`: the windows first; for
  // members that agree in them, the bytes from `end` on; equal members
  // keep their order.
  bool Before(const SortKey& a, const SortKey& b, std::size_t end) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (size > end) {
      const int order = std::memcmp(at(a.position) + end, at(b.position) + end, size - end);
      if (order != 0) return descending ? order > 0 : order < 0;
    }
    return a.position < b.position;
  }
};

unsigned ByteOf(const SortKey& key, std::size_t byte) {
  if (byte < 8) return static_cast<unsigned>(key.high >> (56 - 8 * byte) & 0xFF);
  return static_cast<unsigned>(key.low >> (24 - 8 * (byte - 8)) & 0xFF);
}

// Distributes keys by byte `byte` of their windows into `to`, keeping
// their order within each byte; the start of each byte's run in `starts`
// (257 entries). False when all have the same byte, and then nothing moved.
bool Distribute(const SortKey* from, SortKey* to, std::size_t n, std::size_t byte,
                std::size_t (&starts)[257]) {
  std::size_t counts[256] = {};
  for (std::size_t i = 0; i < n; ++i) ++counts[ByteOf(from[i], byte)];
  starts[0] = 0;
  for (int b = 0; b < 256; ++b) {
    if (counts[b] == n) return false;
    starts[b + 1] = starts[b] + counts[b];
  }
  std::size_t next[256];
  std::copy(starts, starts + 256, next);
  for (std::size_t i = 0; i < n; ++i) to[next[ByteOf(from[i], byte)]++] = from[i];
  return true;
}

// The first byte of the windows in which not every key agrees with the
// first one; kWindow when they agree to the end.
std::size_t SharedUpTo(const SortKey* keys, std::size_t n) {
  std::uint64_t high = 0;
  std::uint32_t low = 0;
  for (std::size_t i = 1; i < n; ++i) {
    high |= keys[i].high ^ keys[0].high;
    low |= keys[i].low ^ keys[0].low;
  }
  if (high != 0) return static_cast<std::size_t>(std::countl_zero(high)) / 8;
  if (low != 0) return 8 + static_cast<std::size_t>(std::countl_zero(low)) / 8;
  return kWindow;
}

// Sorts a short run (kSmallRun or fewer) by insertion, its windows ending
// before byte `end`.
template <typename MemberAt>
void SortRun(SortKey* keys, std::size_t n, std::size_t end, const Members<MemberAt>& members) {
  for (std::size_t i = 1; i < n; ++i) {
    const SortKey key = keys[i];
    std::size_t j = i;
    for (; j > 0 && members.Before(key, keys[j - 1], end); --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
}

// Where a run of keys stands: the member byte the sort has reached and
// the byte its keys' windows start at. A run's keys are always in the
// order of their positions (every distribution keeps it), so a run whose
// members are used up is in order as it stands.
struct Depth {
  std::size_t byte;
  std::size_t window;
};

// Gives keys `from` .. `to` - 1 their windows from byte `byte` on.
template <typename MemberAt>
void Rekey(SortKey* keys, std::size_t from, std::size_t to, std::size_t byte,
           const Members<MemberAt>& members) {
  for (std::size_t i = from; i < to; ++i) keys[i] = members.Key(keys[i].position, byte);
}

// Whether the run's windows are used up at the byte it has reached.
bool WindowsUsedUp(const Depth& depth) { return depth.byte >= depth.window + kWindow; }

// Moves the run's windows on to the byte reached when they are used up.
template <typename MemberAt>
void SlideWindows(SortKey* keys, std::size_t n, Depth& depth, const Members<MemberAt>& members) {
  if (!WindowsUsedUp(depth)) return;
  Rekey(keys, 0, n, depth.byte, members);
  depth.window = depth.byte;
}

// Sorts the keys by their members' bytes from `depth` on, most significant
// first, distributing them into `other` (room for as many) and back; a
// short run by comparison. The sorted keys end in `other` when `toOther`,
// else where they were.
template <typename MemberAt>
void SortFrom(SortKey* keys, SortKey* other, std::size_t n, Depth depth, bool toOther,
              const Members<MemberAt>& members) {
  for (; depth.byte < members.size && n > kSmallRun; ++depth.byte) {
    SlideWindows(keys, n, depth, members);
    std::size_t starts[257];
    if (!Distribute(keys, other, n, depth.byte - depth.window, starts)) {
      // Names that agree in one byte often agree in the next ones too (one
      // first name, one last name): the bytes all share are passed at once.
      depth.byte = depth.window + SharedUpTo(keys, n) - 1;
      continue;
    }
    // Each byte's run now lies in `other`; sorted, it ends where this
    // run's keys are to end.
    for (int b = 0; b < 256; ++b)
      if (starts[b + 1] > starts[b])
        SortFrom(other + starts[b], keys + starts[b], starts[b + 1] - starts[b],
                 Depth{depth.byte + 1, depth.window}, !toOther, members);
    return;
  }
  if (n <= kSmallRun) SortRun(keys, n, depth.window + kWindow, members);
  if (toOther) std::copy(keys, keys + n, other);
}

// Keys in one block, left unwritten until the sort writes them: a large
// file's keys are written first by the threads that build them.
using KeyBlock = std::unique_ptr<SortKey[]>;

// Runs chunk(part, from, to) for each of `parts` near-equal spans of
// 0 .. n - 1, side by side.
template <typename Chunk>
void InChunks(std::size_t n, std::size_t parts, const Chunk& chunk) {
  RunParts(parts, [&](std::size_t part) { chunk(part, n * part / parts, n * (part + 1) / parts); });
}

// The sort of a large number of keys, side by side: the keys are
// counted by their first distinguishing byte and distributed into `other`
// in parts (each part's keys after those of the parts before it, so the
// order of positions holds within every byte), then the runs of each byte
// are sorted as SortFrom sorts them, the longest first, each part taking
// the next run left. The sorted keys end in `keys`.
template <typename MemberAt>
void SortInParts(SortKey* keys, SortKey* other, std::size_t n, std::size_t parts,
                 const Members<MemberAt>& members) {
  std::array<std::array<std::size_t, 256>, kMostParts> counts;
  for (Depth depth{0, 0}; depth.byte < members.size; ++depth.byte) {
    if (WindowsUsedUp(depth)) {
      InChunks(n, parts, [&](std::size_t, std::size_t from, std::size_t to) {
        Rekey(keys, from, to, depth.byte, members);
      });
      depth.window = depth.byte;
    }
    const std::size_t byte = depth.byte - depth.window;
    InChunks(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
      counts[part].fill(0);
      for (std::size_t p = from; p < to; ++p) ++counts[part][ByteOf(keys[p], byte)];
    });
    std::array<std::size_t, 257> starts{};
    bool shared = false;
    for (int b = 0; b < 256; ++b) {
      std::size_t total = 0;
      for (std::size_t part = 0; part < parts; ++part) total += counts[part][b];
      shared = shared || total == n;
      starts[b + 1] = starts[b] + total;
    }
    if (shared) {
      depth.byte = depth.window + SharedUpTo(keys, n) - 1;
      continue;
    }
    InChunks(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
      std::array<std::size_t, 256> next;
      for (int b = 0; b < 256; ++b) {
        next[b] = starts[b];
        for (std::size_t earlier = 0; earlier < part; ++earlier) next[b] += counts[earlier][b];
      }
      for (std::size_t p = from; p < to; ++p) other[next[ByteOf(keys[p], byte)]++] = keys[p];
    });
    std::vector<int> runs;
    for (int b = 0; b < 256; ++b)
      if (starts[b + 1] > starts[b]) runs.push_back(b);
    std::stable_sort(runs.begin(), runs.end(), [&starts](int a, int b) {
      return starts[a + 1] - starts[a] > starts[b + 1] - starts[b];
    });
    std::atomic<std::size_t> taken{0};
    RunParts(parts, [&](std::size_t) {
      for (std::size_t r; (r = taken.fetch_add(1)) < runs.size();) {
        const int b = runs[r];
        SortFrom(other + starts[b], keys + starts[b], starts[b + 1] - starts[b],
                 Depth{depth.byte + 1, depth.window}, true, members);
      }
    });
    return;
  }
  // Every member the same: the keys are in the order of their positions.
}

// The parts a sort of `count` keys runs in.
std::size_t PartsFor(std::size_t count) { return count >= kUsersInPartsFrom ? ParallelParts() : 1; }

// The positions 0 .. count - 1 in the order of their members.
template <typename MemberAt>
KeyBlock SortedKeys(const Members<MemberAt>& members, std::size_t count) {
  KeyBlock keys = std::make_unique_for_overwrite<SortKey[]>(count);
  KeyBlock spare = std::make_unique_for_overwrite<SortKey[]>(count);
  const std::size_t parts = PartsFor(count);
  InChunks(count, parts, [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p) keys[p] = members.Key(static_cast<std::uint32_t>(p), 0);
  });
  if (parts > 1)
    SortInParts(keys.get(), spare.get(), count, parts, members);
  else
    SortFrom(keys.get(), spare.get(), count, Depth{0, 0}, false, members);
  return keys;
}

template <typename MemberAt>
Members<MemberAt> MembersOf(MemberAt at, std::size_t size, int direction) {
  return {at, size, direction != 0};
}

}  // namespace

void IndexSort(const std::vector<UserRecord>& table, std::vector<std::int32_t>& index,
               std::int64_t count, int direction, int memberOffset, int memberSize) {
  // Never beyond the index, nor beyond the record the member lies in.
  count = std::min<std::int64_t>(count, static_cast<std::int64_t>(index.size()));
  if (count < 2) return;
  memberOffset = std::clamp(memberOffset, 0, UserRecordSize);
  memberSize = std::clamp(memberSize, 0, UserRecordSize - memberOffset);
  const std::vector<std::int32_t> values(index.begin(), index.begin() + count);
  const auto member = [&table, &values,
                       offset = static_cast<std::size_t>(memberOffset)](std::uint32_t position) {
    return table[static_cast<std::size_t>(values[position])].bytes.data() + offset;
  };
  const auto n = static_cast<std::size_t>(count);
  const KeyBlock keys =
      SortedKeys(MembersOf(member, static_cast<std::size_t>(memberSize), direction), n);
  for (std::size_t p = 0; p < n; ++p) index[p] = values[keys[p].position];
}

ListedUser ListedUserOf(const UserRecord& record, std::uint32_t slot, bool shown) {
  ShownName name;
  std::memcpy(name.data(), record.bytes.data() + field_offset::UserName, name.size());
  return ListedUserFrom(name, ShownFieldsOf(record), slot, shown);
}

ShownFields ShownFieldsOf(const UserRecord& record) {
  ShownFields fields;
  const std::uint8_t* bytes = record.bytes.data();
  std::memcpy(fields.city.data(), bytes + field_offset::CityState, fields.city.size());
  std::memcpy(fields.lastCall.data(), bytes + field_offset::LastCall, fields.lastCall.size());
  std::memcpy(fields.level.data(), bytes + field_offset::SecurityLevel, fields.level.size());
  return fields;
}

ListedUser ListedUserFrom(const ShownName& name, const ShownFields& fields, std::uint32_t slot,
                          bool shown) {
  ListedUser user;
  user.name = name;
  user.shown = shown ? 1 : 0;
  user.city = fields.city;
  user.lastCall = fields.lastCall;
  user.level = fields.level;
  user.slot = slot;
  return user;
}

void LoadedUsers::Reserve(std::size_t count) {
  if (keepFields_)
    kept_.reserve(count);
  else
    names_.reserve(count);
  shown_.reserve(count);
}

void LoadedUsers::Add(const UserRecord& record, bool shown) {
  ShownName& name = keepFields_ ? kept_.emplace_back().name : names_.emplace_back();
  std::memcpy(name.data(), record.bytes.data() + field_offset::UserName, name.size());
  if (keepFields_) kept_.back().fields = ShownFieldsOf(record);
  shown_.push_back(shown);
}

const UserRecord& ShownRecord::Of(const ListedUser& user) {
  std::uint8_t* bytes = record_.bytes.data();
  std::memcpy(bytes + field_offset::UserName, user.name.data(), user.name.size());
  std::memcpy(bytes + field_offset::CityState, user.city.data(), user.city.size());
  std::memcpy(bytes + field_offset::LastCall, user.lastCall.data(), user.lastCall.size());
  std::memcpy(bytes + field_offset::SecurityLevel, user.level.data(), user.level.size());
  return record_;
}

SortedUsers SortUsersByName(LoadedUsers users, int direction) {
  const auto name = [&users](std::uint32_t slot) { return users.NameOf(slot).data(); };
  const std::size_t n = users.size();
  const KeyBlock keys = SortedKeys(MembersOf(name, UserNameWidth, direction), n);
  // The order takes its memory once the keys' second block is free.
  SortedUsers::Order order(n);
  InChunks(n, PartsFor(n), [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p) order[p] = keys[p].position;
  });
  return SortedUsers(std::move(users), std::move(order));
}

}  // namespace vx
