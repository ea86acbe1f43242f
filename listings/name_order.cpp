#include "listings/name_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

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

// One entry of the index as the sort sees it, 16 bytes: the member's first
// 12 bytes as big-endian numbers (complemented for a descending sort, so
// that ascending keys give descending members) and the entry's position in
// the index before the sort.
struct SortKey {
  std::uint64_t high;  // bytes 0 to 7
  std::uint32_t low;   // bytes 8 to 11
  std::uint32_t position;
};

constexpr std::size_t kPrefixBytes = 12;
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

// The members being sorted and how two of them compare.
struct Members {
  const std::vector<UserRecord>* table;
  const std::int32_t* values;  // the index entries, by position before the sort
  std::size_t offset;
  std::size_t size;
  bool descending;

  const std::uint8_t* Member(std::uint32_t position) const {
    return (*table)[static_cast<std::size_t>(values[position])].bytes.data() + offset;
  }

  SortKey Key(std::uint32_t position) const {
    const std::uint8_t* member = Member(position);
    const std::size_t rest = size > 8 ? size - 8 : 0;
    std::uint64_t high = BigEndian(member, 8, size);
    auto low =
        static_cast<std::uint32_t>(BigEndian(member + std::min<std::size_t>(size, 8), 4, rest));
    if (descending) high = ~high, low = ~low;
    return {high, low, position};
  }

  // The keys first; for members that agree in their first 12 bytes, the
  // bytes after them; equal members keep their order.
  bool Before(const SortKey& a, const SortKey& b) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (size > kPrefixBytes) {
      const int order = std::memcmp(Member(a.position) + kPrefixBytes,
                                    Member(b.position) + kPrefixBytes, size - kPrefixBytes);
      if (order != 0) return descending ? order > 0 : order < 0;
    }
    return a.position < b.position;
  }
};

unsigned ByteOf(const SortKey& key, std::size_t byte) {
  if (byte < 8) return static_cast<unsigned>(key.high >> (56 - 8 * byte) & 0xFF);
  return static_cast<unsigned>(key.low >> (24 - 8 * (byte - 8)) & 0xFF);
}

// Distributes keys by one byte into `to`, keeping their order within each
// byte; the start of each byte's run in `starts` (257 entries). False when
// all have the same byte, and then nothing moved.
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

void SortRun(SortKey* keys, std::size_t n, const Members& members) {
  const auto before = [&members](const SortKey& a, const SortKey& b) {
    return members.Before(a, b);
  };
  if (n <= kSmallRun) {
    for (std::size_t i = 1; i < n; ++i) {
      const SortKey key = keys[i];
      std::size_t j = i;
      for (; j > 0 && before(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
      keys[j] = key;
    }
  } else {
    std::sort(keys, keys + n, before);
  }
}

void SortInto(SortKey* from, SortKey* to, std::size_t n, std::size_t byte, const Members& members);

// Sorts the keys by their bytes from `byte` on, most significant first,
// with `spare` room for as many; a short run, or one whose key bytes are
// used up, by comparison.
void SortInPlace(SortKey* keys, SortKey* spare, std::size_t n, std::size_t byte,
                 const Members& members) {
  for (; byte < kPrefixBytes && n > kSmallRun; ++byte) {  // a byte all share decides nothing
    std::size_t starts[257];
    if (!Distribute(keys, spare, n, byte, starts)) continue;
    for (int b = 0; b < 256; ++b)
      if (starts[b + 1] > starts[b])
        SortInto(spare + starts[b], keys + starts[b], starts[b + 1] - starts[b], byte + 1, members);
    return;
  }
  SortRun(keys, n, members);
}

// The same for keys at `from`, leaving them sorted at `to` (and `from` as
// spare room).
void SortInto(SortKey* from, SortKey* to, std::size_t n, std::size_t byte, const Members& members) {
  for (; byte < kPrefixBytes && n > kSmallRun; ++byte) {
    std::size_t starts[257];
    if (!Distribute(from, to, n, byte, starts)) continue;
    for (int b = 0; b < 256; ++b)
      if (starts[b + 1] > starts[b])
        SortInPlace(to + starts[b], from + starts[b], starts[b + 1] - starts[b], byte + 1, members);
    return;
  }
  SortRun(from, n, members);
  std::copy(from, from + n, to);
}

// The positions of the first `count` entries in sorted order.
std::vector<SortKey> SortedKeys(const Members& members, std::size_t count) {
  std::vector<SortKey> keys(count);
  for (std::size_t p = 0; p < count; ++p) keys[p] = members.Key(static_cast<std::uint32_t>(p));
  std::vector<SortKey> spare(count);
  SortInPlace(keys.data(), spare.data(), count, 0, members);
  return keys;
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
  const Members members{&table, values.data(), static_cast<std::size_t>(memberOffset),
                        static_cast<std::size_t>(memberSize), direction != 0};
  const std::vector<SortKey> keys = SortedKeys(members, static_cast<std::size_t>(count));
  for (std::size_t p = 0; p < keys.size(); ++p) index[p] = values[keys[p].position];
}

ListedUser ListedUserOf(const UserRecord& record, std::uint32_t slot, bool shown) {
  ListedUser user;
  const std::uint8_t* bytes = record.bytes.data();
  std::memcpy(user.name.data(), bytes + field_offset::UserName, user.name.size());
  user.shown = shown ? 1 : 0;
  std::memcpy(user.city.data(), bytes + field_offset::CityState, user.city.size());
  std::memcpy(user.lastCall.data(), bytes + field_offset::LastCall, user.lastCall.size());
  std::memcpy(user.level.data(), bytes + field_offset::SecurityLevel, user.level.size());
  user.slot = slot;
  return user;
}

const UserRecord& ShownRecord::Of(const ListedUser& user) {
  std::uint8_t* bytes = record_.bytes.data();
  std::memcpy(bytes + field_offset::UserName, user.name.data(), user.name.size());
  std::memcpy(bytes + field_offset::CityState, user.city.data(), user.city.size());
  std::memcpy(bytes + field_offset::LastCall, user.lastCall.data(), user.lastCall.size());
  std::memcpy(bytes + field_offset::SecurityLevel, user.level.data(), user.level.size());
  return record_;
}

namespace {

// The order of the users: by name, ascending or descending; then by slot.
struct NameOrder {
  bool descending;

  // Byte `at` of the name as the radix sees it: complemented when
  // descending, so that ascending buckets give descending names.
  unsigned Byte(const ListedUser& user, std::size_t at) const {
    return descending ? 255u - user.name[at] : user.name[at];
  }
  bool Before(const ListedUser& a, const ListedUser& b) const {
    const int order = std::memcmp(a.name.data(), b.name.data(), a.name.size());
    if (order != 0) return descending ? order > 0 : order < 0;
    return a.slot < b.slot;
  }
};

// Runs this short are sorted by their keys rather than by their next byte.
constexpr std::size_t kKeyedRun = 384;

// Sorts a short run of users whose names agree before byte `at`: a key of
// each, the next 8 bytes of its name and its place in the run, sorted by
// comparison (the whole name and the slot where two keys agree), then the
// users put in that order through a copy of the run.
void SortShortRun(ListedUser* users, std::size_t n, std::size_t at, const NameOrder& order) {
  struct Key {
    std::uint64_t bytes;
    std::uint32_t place;
  };
  Key keys[kKeyedRun];
  const std::size_t taken = std::min<std::size_t>(8, UserNameWidth - at);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t word = BigEndian(users[i].name.data() + at, 8, taken);
    keys[i] = {order.descending ? ~word : word, static_cast<std::uint32_t>(i)};
  }
  std::sort(keys, keys + n, [users, &order](const Key& a, const Key& b) {
    if (a.bytes != b.bytes) return a.bytes < b.bytes;
    return order.Before(users[a.place], users[b.place]);
  });
  ListedUser run[kKeyedRun];
  std::copy(users, users + n, run);
  for (std::size_t i = 0; i < n; ++i) users[i] = run[keys[i].place];
}

// The first byte from `at` on in which not every name agrees with the
// first one; UserNameWidth when they agree to the end.
std::size_t SharedUpTo(const ListedUser* users, std::size_t n, std::size_t at) {
  std::size_t shared = UserNameWidth;
  const std::uint8_t* first = users[0].name.data();
  for (std::size_t i = 1; i < n && shared > at; ++i) {
    const std::uint8_t* name = users[i].name.data();
    std::size_t k = at;
    while (k < shared && name[k] == first[k]) ++k;
    shared = k;
  }
  return shared;
}

// Sorts users whose names agree before byte `at`: by that byte into 256
// buckets, moved in place (each user goes straight to the bucket it
// belongs in), then each bucket by the next byte; a short run by its keys
// (SortShortRun). Where the names are used up, the slots order them.
void SortByNameFrom(ListedUser* users, std::size_t n, std::size_t at, const NameOrder& order) {
  for (; at < UserNameWidth && n > kKeyedRun; ++at) {
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < n; ++i) ++counts[order.Byte(users[i], at)];
    std::size_t next[256], end[256];
    std::size_t start = 0;
    bool shared = false;  // every name has the same byte here: it decides nothing
    for (unsigned b = 0; b < 256; ++b) {
      shared |= counts[b] == n;
      next[b] = start;
      start += counts[b];
      end[b] = start;
    }
    if (shared) {
      // Names that agree here often agree further on (one first name, one
      // last name): the bytes they all share are passed over at once.
      at = SharedUpTo(users, n, at + 1) - 1;
      continue;
    }
    for (unsigned b = 0; b < 256; ++b) {
      while (next[b] < end[b]) {
        ListedUser carried = users[next[b]];
        unsigned to = order.Byte(carried, at);
        while (to != b) {
          std::swap(carried, users[next[to]++]);
          to = order.Byte(carried, at);
        }
        users[next[b]++] = carried;
      }
    }
    std::size_t from = 0;
    for (unsigned b = 0; b < 256; ++b) {
      if (counts[b] > 1) SortByNameFrom(users + from, counts[b], at + 1, order);
      from += counts[b];
    }
    return;
  }
  if (n <= kKeyedRun)
    SortShortRun(users, n, std::min<std::size_t>(at, UserNameWidth - 1), order);
  else
    std::sort(users, users + n, [&order](const ListedUser& a, const ListedUser& b) {
      return order.Before(a, b);  // many of one name: by slot
    });
}

}  // namespace

SortedUsers SortUsersByName(std::vector<ListedUser> users, int direction) {
  SortByNameFrom(users.data(), users.size(), 0, NameOrder{direction != 0});
  return {std::move(users)};
}

}  // namespace vx
