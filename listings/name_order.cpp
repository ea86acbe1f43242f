#include "listings/name_order.h"

#include <algorithm>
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

void IndexSort(const std::vector<UserRecord>& table, std::vector<std::int32_t>& index,
               std::int64_t count, int direction, int memberOffset, int memberSize) {
  // Never beyond the index, nor beyond the record the member lies in.
  count = std::min<std::int64_t>(count, static_cast<std::int64_t>(index.size()));
  if (count < 2) return;
  memberOffset = std::clamp(memberOffset, 0, UserRecordSize);
  memberSize = std::clamp(memberSize, 0, UserRecordSize - memberOffset);
  const auto offset = static_cast<std::size_t>(memberOffset);
  const auto size = static_cast<std::size_t>(memberSize);
  // memcmp compares as unsigned bytes, and the first differing byte decides.
  auto member = [&](std::int32_t v) {
    return table[static_cast<std::size_t>(v)].bytes.data() + offset;
  };
  auto first = index.begin(), end = index.begin() + static_cast<std::ptrdiff_t>(count);
  if (direction == 0)
    std::stable_sort(first, end, [&](std::int32_t a, std::int32_t b) {
      return std::memcmp(member(a), member(b), size) < 0;
    });
  else
    std::stable_sort(first, end, [&](std::int32_t a, std::int32_t b) {
      return std::memcmp(member(a), member(b), size) > 0;
    });
}

SortedUsers SortUsersByName(std::vector<UserRecord> table, int direction) {
  SortedUsers users;
  users.table = std::move(table);
  const auto count = static_cast<std::int64_t>(users.table.size());
  FillIndex(users.index, 0, count);
  IndexSort(users.table, users.index, count, direction, 0, UserNameWidth);
  return users;
}

}  // namespace vx
