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

// The positions of the first `count` entries in sorted order. With
// `listable`, also IsListable of each entry's record, by its position
// before the sort: taken in the same pass over the table, which reads it
// in order.
std::vector<SortKey> SortedKeys(const Members& members, std::size_t count,
                                std::vector<std::uint8_t>* listable = nullptr) {
  std::vector<SortKey> keys(count);
  if (listable) listable->resize(count);
  for (std::size_t p = 0; p < count; ++p) {
    keys[p] = members.Key(static_cast<std::uint32_t>(p));
    if (listable)
      (*listable)[p] = IsListable((*members.table)[static_cast<std::size_t>(members.values[p])]);
  }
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

// IndexSort by the name over the whole table, with the records'
// listability taken in the same pass.
SortedUsers SortUsersByName(std::vector<UserRecord> table, int direction) {
  SortedUsers users;
  users.table = std::move(table);
  const std::size_t count = users.table.size();
  FillIndex(users.index, 0, static_cast<std::int64_t>(count));
  // Before the sort the index is 0, 1, 2, ...: an entry's position is its
  // slot.
  const Members members{&users.table, users.index.data(), 0, UserNameWidth, direction != 0};
  std::vector<std::uint8_t> listableBySlot;
  const std::vector<SortKey> keys = SortedKeys(members, count, &listableBySlot);
  users.listable.resize(count);
  for (std::size_t p = 0; p < count; ++p) {
    users.index[p] = static_cast<std::int32_t>(keys[p].position);
    users.listable[p] = listableBySlot[keys[p].position];
  }
  return users;
}

}  // namespace vx
