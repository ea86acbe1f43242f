#include "listings/list_line.h"

#include <cstddef>
#include <cstdint>

namespace vx {

namespace {

// The name's characters that stay visible once the city/state, which
// starts at column 34, is written over the end of the name at column 5.
constexpr std::size_t kVisibleNameLength = 29;

// Decimal, blank-filled on the left to `width` columns.
std::string RightAligned(std::int16_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
  return text;
}

}  // namespace

std::string ListLineText(const UserRecord& record, ListOrder order) {
  const int levelWidth = order == ListOrder::Natural ? 5 : 6;
  return UserName(record).substr(0, kVisibleNameLength) + CityState(record) +
         RightAligned(SecurityLevel(record), levelWidth) + "      " + LastCall(record).substr(0, 8);
}

}  // namespace vx
