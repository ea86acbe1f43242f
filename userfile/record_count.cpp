/*
 * Rounds a file length to whole records in integer arithmetic, so large sizes stay exact.
 */
#include "userfile/record_count.h"

namespace vx {

std::int64_t RecordCount(std::int64_t size) {
  if (size <= 0) return 0;
  const std::int64_t whole = size / kRecordLength, rest = size % kRecordLength;
  if (rest < kRecordLength / 2) return whole;
  if (rest > kRecordLength / 2) return whole + 1;
  // Exactly half a record over: 64 bytes give 0, 192 give 2.
  return (whole % 2 == 0) ? whole : whole + 1;
}

}  // namespace vx
