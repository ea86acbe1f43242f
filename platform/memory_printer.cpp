/*
 * Records a report's calls in memory; a write past the armed limit breaks the report, which then
 * refuses writes and its end until AbortReport or BeginReport.
 */
#include "platform/memory_printer.h"

namespace vx {

bool MemoryPrinter::Ready() {
  ++readyTests_;
  if (readyScript_.empty()) return readyAfterScript_;
  const bool answer = readyScript_.front();
  readyScript_.pop_front();
  return answer;
}

bool MemoryPrinter::BeginReport() {
  if (inReport_) ++outside_;  // a report begun inside another
  if (beginError_ != 0) {
    error_ = beginError_;
    beginError_ = 0;
    return false;
  }
  ++begun_;
  inReport_ = true;
  broken_ = false;
  return true;
}

bool MemoryPrinter::WriteBytes(std::string_view bytes) {
  writeSizes_.push_back(bytes.size());
  if (!inReport_ || broken_) {
    ++outside_;
    return false;
  }
  if (failArmed_ && bytes_.size() + bytes.size() > failAfter_) {
    // With a limit of 10 and 8 bytes held, a write of 5 keeps 2; a limit already passed keeps
    // none, where the bare subtraction would wrap.
    bytes_.append(bytes.substr(0, failAfter_ > bytes_.size() ? failAfter_ - bytes_.size() : 0));
    failArmed_ = false;
    broken_ = true;
    error_ = failError_;
    return false;
  }
  bytes_.append(bytes);
  return true;
}

bool MemoryPrinter::EndReport() {
  // A broken report stays open here, so AbortReport still counts it.
  if (!inReport_ || broken_) {
    ++outside_;
    return false;
  }
  inReport_ = false;
  ++ended_;
  return true;
}

void MemoryPrinter::AbortReport() {
  if (!inReport_) return;
  inReport_ = false;
  broken_ = false;
  ++aborted_;
}

}  // namespace vx
