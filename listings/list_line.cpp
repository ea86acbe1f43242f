#include "listings/list_line.h"

#include <cstring>
#include <string_view>

#include "userfile/output_buffer.h"

namespace vx {

namespace {

// The name's characters that stay visible once the city/state, which
// starts at column 34, is written over the end of the name at column 5.
constexpr std::size_t kVisibleNameLength = 29;
constexpr std::size_t kLastCallShown = 8;
constexpr std::string_view kGap = "      ";

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* PutListLine(char* out, const UserRecord& record, ListOrder order) {
  out = Put(out, UserName(record).substr(0, kVisibleNameLength));
  out = Put(out, CityState(record));
  out = PutRightAligned(out, SecurityLevel(record), order == ListOrder::Natural ? 5 : 6);
  out = Put(out, kGap);
  return Put(out, LastCall(record).substr(0, kLastCallShown));
}

std::string ListLineText(const UserRecord& record, ListOrder order) {
  char line[kLongestListLine];
  return std::string(line, PutListLine(line, record, order));
}

}  // namespace vx
