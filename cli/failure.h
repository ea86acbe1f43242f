// What stopped a command of the command-line companion, and how its
// message gives the reason. A failure has the program's file error number
// (what vx itself would report), and the host's errno behind it where the
// host gave one: the message then says what the host says ("No such file
// or directory", "Broken pipe"), as every tool on the machine does. Where
// the program itself found the fault (a record the file cuts short, a
// sort too large to hold, a drive letter that is not mapped) there is no
// host error and the message keeps the program's own text ("Input past
// end", "Out of memory", "Invalid drive spec").
#pragma once

#include <cstdint>
#include <string>

namespace vx::cli {

struct Failure {
  int number = 0;             // the file error number; 0: nothing failed
  int hostError = 0;          // the errno behind it; 0: the program's own finding
  const char* why = nullptr;  // a reason of vxutil's own, where neither says it

  explicit operator bool() const { return number != 0; }
  // The reason a message gives: `why`, else the host's text of hostError,
  // else the program's text of number.
  std::string Reason() const;
};

// A failure the host reported with errno `hostError`; lastComponent as for
// ErrorNumberFromHost.
Failure HostFailure(int hostError, bool lastComponent = true);
// A failure the program found itself, with its error number.
Failure ProgramFailure(int number);
// A failure with a reason of vxutil's own and the number behind it.
Failure RefusedFailure(int number, const char* why);
// A file of more records than a command takes: "more than LIMIT records
// cannot be WHAT" ("sorted", "checked"), the number vx gives it (14).
Failure TooManyRecordsFailure(std::int64_t limit, const char* what);

}  // namespace vx::cli
