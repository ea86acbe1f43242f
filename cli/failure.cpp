#include "cli/failure.h"

#include <cstring>
#include <map>
#include <utility>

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

Failure TooManyRecordsFailure(std::int64_t limit, const char* what) {
  // A reason is a text that lives as long as the program: each one is
  // made once.
  static std::map<std::pair<std::int64_t, std::string>, std::string> texts;
  std::string& text = texts[{limit, what}];
  if (text.empty())
    text = "more than " + std::to_string(limit) + " records cannot be " + std::string(what);
  return {kOutOfMemory, 0, text.c_str()};
}

}  // namespace vx::cli
