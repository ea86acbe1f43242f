// Any bytes as a file in the fuzz drive, read line by line with
// FileReadLine until the end (error 62), with buffer sizes 1..200 from the
// input taken in turn: the pieces, each CR with the byte after it, and a
// final Ctrl-Z account for every byte of the file, in order, and the
// reading ends within a call per byte and two more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "ui/process_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::ResetProcessState();  // each input starts from a fresh process
  using namespace vx;
  using fuzz::Check;
  fuzz::Input in(data, size);
  const int sizes[2] = {in.Between(1, 200), in.Between(1, 200)};
  const std::string bytes = in.Rest();
  fuzz::FuzzDrive();
  fuzz::WriteDriveFile("LINES.TXT", bytes);

  const int handle = FileOpen("LINES.TXT", FileAccess::Read);
  Check(FileErrorNumber == 0 && handle > 4, "the file opens");

  const std::size_t n = bytes.size();
  std::size_t pos = 0;  // the bytes accounted for so far
  std::size_t calls = 0;
  for (;;) {
    const int bufferSize = sizes[calls % 2];
    ++calls;
    Check(calls <= n + 2, "no more calls than bytes and two");
    const std::string line = FileReadLine(handle, bufferSize);
    const int error = FileErrorNumber;
    if (error == kInputPastEnd) {
      Check(line.empty(), "the end of the file gives no text");
      Check(pos == n || (pos + 1 == n && bytes[n - 1] == 26),
            "every byte up to a final Ctrl-Z was read at the end");
      break;
    }
    Check(error == 0 || error == kBufferTooSmall, "a line reads with no error or 83 only");
    Check(line.find('\r') == std::string::npos, "a piece holds no CR");
    Check(bytes.compare(pos, line.size(), line) == 0, "a piece is the next bytes of the file");
    Check(static_cast<int>(line.size()) <= bufferSize, "a piece fits the buffer");
    pos += line.size();
    if (error == kBufferTooSmall) {
      Check(static_cast<int>(line.size()) == bufferSize, "a piece without CR fills the buffer");
      Check(pos < n, "a full buffer is followed by more of the line");
      continue;
    }
    if (pos == n || (pos + 1 == n && bytes[n - 1] == 26)) {
      pos = n;  // the last line, and a final Ctrl-Z after it
      continue;
    }
    Check(bytes[pos] == '\r', "a line ends at a CR");
    pos += pos + 2 <= n ? 2 : 1;  // the CR and the byte after it
  }
  const std::string after = FileReadLine(handle, sizes[0]);
  Check(FileErrorNumber == kInputPastEnd && after.empty(), "the end stays the end");
  FileClose(handle);
  Check(FileErrorNumber == 0, "the file closes");
  return 0;
}
