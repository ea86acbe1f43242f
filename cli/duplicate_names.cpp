#include "cli/duplicate_names.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vx::cli {

namespace {

using Key = std::uint64_t;
// A key's low bits hold its record number less one; the limit fits them.
constexpr int kRecordBits = 24;
static_assert(kMostTalliedRecords <= std::int64_t{1} << kRecordBits);
constexpr Key kRecordMask = (Key{1} << kRecordBits) - 1;

std::uint32_t RecordOf(Key key) { return static_cast<std::uint32_t>(key & kRecordMask) + 1; }
bool SameHash(Key a, Key b) { return ((a ^ b) & ~kRecordMask) == 0; }

// The 31 bytes as four words (the last one's top byte 0), mixed.
std::uint64_t NameHash(const std::uint8_t* name) {
  std::array<std::uint64_t, 4> words{};
  std::memcpy(words.data(), name, UserNameWidth);
  std::uint64_t hash = 0x9e3779b97f4a7c15ull;
  for (const std::uint64_t word : words) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  }
  hash *= 0xc4ceb9fe1a85ec53ull;
  return hash ^ (hash >> 29);
}

// The keys are first put in place by the top bits of their hashes, which
// are spread evenly: each of these runs is then short.
constexpr int kBucketBits = 16;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;

}  // namespace

ReadAgain ReadAgainOf(UserSource& source) {
  if (source.stream) return {};
  return [&source](const RecordVisit& visit) {
    if (const Failure failure = RewindUserSource(source)) return failure;
    return ForEachRecord(
        source,
        [&visit](std::int64_t n, const UserRecord& record, bool) {
          visit(n, record);
          return true;
        },
        PartialRecord::Ignored);
  };
}

DuplicateNames::DuplicateNames(ReadAgain readAgain) : readAgain_(std::move(readAgain)) {}

DuplicateNames::~DuplicateNames() = default;

void DuplicateNames::Reserve(std::int64_t names) {
  const auto wanted =
      static_cast<std::size_t>(std::clamp<std::int64_t>(names, 0, kMostTalliedRecords));
  keys_.reserve(wanted);
}

void DuplicateNames::Add(std::int64_t record, const std::uint8_t* name) {
  // The hash's top bits above the record number less one: keys in order
  // are in order of hash, and of record within a hash.
  keys_.push_back((NameHash(name) & ~kRecordMask) | (static_cast<Key>(record - 1) & kRecordMask));
  if (!readAgain_) {
    // Records come in order from 1; a record passed over keeps a slot.
    // The names are kept in blocks, so that none is ever moved.
    const auto at = static_cast<std::size_t>(record - 1);
    while (kept_.size() <= at / kKeptBlock)
      kept_.push_back(std::make_unique_for_overwrite<StoredName[]>(kKeptBlock));
    std::memcpy(kept_[at / kKeptBlock][at % kKeptBlock].data(), name, UserNameWidth);
  }
}

const StoredName& DuplicateNames::NameOf(std::uint32_t record) const {
  if (!readAgain_) return kept_[(record - 1) / kKeptBlock][(record - 1) % kKeptBlock];
  const auto at = std::lower_bound(reread_.begin(), reread_.end(), record);
  return rereadNames_[static_cast<std::size_t>(at - reread_.begin())];
}

Failure DuplicateNames::Resolve() {
  if (resolved_) return {};
  resolved_ = true;
  const std::size_t n = keys_.size();
  {
    // Distributed by the top bits of their hashes, which are spread
    // evenly, into a second block, and back in order of the whole key:
    // each bucket is short, and sorted where it lies.
    std::vector<std::size_t> next(kBuckets + 1, 0);
    for (const Key key : keys_) ++next[(key >> (64 - kBucketBits)) + 1];
    for (std::size_t b = 0; b < kBuckets; ++b) next[b + 1] += next[b];
    const std::vector<std::size_t> starts = next;
    std::vector<Key> spare(n);
    for (const Key key : keys_) spare[next[key >> (64 - kBucketBits)]++] = key;
    keys_ = std::move(spare);
    for (std::size_t b = 0; b < kBuckets; ++b)
      std::sort(keys_.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                keys_.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]));
  }

  // Runs of one hash: the names that may be held twice.
  const auto runEnd = [this, n](std::size_t from) {
    std::size_t to = from + 1;
    while (to < n && SameHash(keys_[to], keys_[from])) ++to;
    return to;
  };
  if (readAgain_) {
    for (std::size_t from = 0; from < n;) {
      const std::size_t to = runEnd(from);
      if (to - from > 1)
        for (std::size_t k = from; k < to; ++k) reread_.push_back(RecordOf(keys_[k]));
      from = to;
    }
    if (reread_.empty()) return {};
    std::sort(reread_.begin(), reread_.end());
    rereadNames_.resize(reread_.size());
    std::size_t cursor = 0;
    const Failure failure = readAgain_([&](std::int64_t number, const UserRecord& record) {
      if (cursor < reread_.size() && number == static_cast<std::int64_t>(reread_[cursor]))
        std::memcpy(rereadNames_[cursor++].data(), record.bytes.data(), UserNameWidth);
    });
    if (failure) return failure;
    // A file that now ends before them gives them no names: they hold
    // none that another holds.
    if (cursor < reread_.size()) reread_.resize(cursor), rereadNames_.resize(cursor);
  }

  for (std::size_t from = 0; from < n;) {
    std::size_t to = runEnd(from);
    // Within a run the names are compared; hashes agree for different
    // names only by chance, and those are split off one name at a time.
    while (to - from > 1) {
      const auto held = [this](Key key) {
        return !readAgain_ || std::binary_search(reread_.begin(), reread_.end(), RecordOf(key));
      };
      if (!held(keys_[from])) {
        ++from;
        continue;
      }
      const StoredName& name = NameOf(RecordOf(keys_[from]));
      const auto same = [&](Key key) { return held(key) && NameOf(RecordOf(key)) == name; };
      const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(from);
      const auto last = keys_.begin() + static_cast<std::ptrdiff_t>(to);
      // Almost always the whole run is one name; only then is nothing moved.
      const auto split =
          std::all_of(first, last, same) ? last : std::stable_partition(first, last, same);
      const auto count = static_cast<std::size_t>(split - first);
      if (count > 1) {
        names_.push_back({name, records_.size(), count});
        for (std::size_t k = from; k < from + count; ++k) records_.push_back(RecordOf(keys_[k]));
      }
      from += count;
    }
    from = to;
  }
  std::sort(names_.begin(), names_.end(),
            [this](const Name& a, const Name& b) { return records_[a.from] < records_[b.from]; });
  // Only the names found are needed from here on: the keys and the names
  // compared go, so that what is written of the findings has the room.
  keys_ = {};
  kept_.clear();
  kept_.shrink_to_fit();
  reread_ = {};
  rereadNames_ = {};
  return {};
}

}  // namespace vx::cli
