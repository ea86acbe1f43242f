/*
 * Three makers each set different fields of a Failure, and Reason() picks its text by which are
 * set.
 */
#include "cli/failure.h"

#include <cstring>

#include "platform/error_numbers.h"

namespace vx::cli {

std::string Failure::Reason() const {
  if (why) return why;
  if (hostError != 0) return std::strerror(hostError);
  return ErrorText(number);
}

Failure HostFailure(int hostError, bool lastComponent) {
  return {ErrorNumberFromHost(hostError, lastComponent), hostError, nullptr};
}

Failure ProgramFailure(int number) { return {number, 0, nullptr}; }

// Only the pointer is kept, so the text must outlive the failure and its copies.
Failure RefusedFailure(int number, const char* why) { return {number, 0, why}; }

}  // namespace vx::cli
