// Where a command's output goes: standard output (no --output, or "-"), or
// the file named by --output. A file is written under a temporary name in
// its own directory, synced to the disk and renamed over the target only
// when the command succeeded, so the target is either the whole new output
// or left as it was, a crash included; a failure, or any signal that ends the program on the
// way (platform/fatal_signals.h; SIGKILL cannot be caught), removes the temporary file. A symbolic
// link at the name is refused, never followed, and so is the user file itself (the same device and
// inode, a hard link included), on standard output too. A new file gets mode 0666 less the umask, a
// replaced one keeps its permission bits; neither ever gets a set-user-ID, set-group-ID or sticky
// bit. A target that exists but is no regular file (a device such as /dev/null, a FIFO) is written
// directly, as there is nothing there to keep, but only when what opens under the name is such a
// device or FIFO: a regular file that took the name meanwhile is never written through it, only
// replaced by the rename.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "cli/failure.h"
#include "userfile/output_buffer.h"

namespace vx::cli {

// The host identity of the user file, which no output may replace.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;  // 0: none (a pipe, nothing to guard)
};

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Standard output when path is empty or "-", else the file; `users` is
  // the user file's identity, `otherUsers` a second user file's (diff
  // reads two), which the output may replace neither of. An empty
  // failure, or why the output cannot be written there.
  Failure Open(const std::string& path, FileIdentity users, FileIdentity otherUsers = {});
  // The output goes to a terminal, where no byte of data may act as a
  // control.
  bool Terminal() const { return terminal_; }

  // The bytes not yet written: commands format straight into it, then
  // call FlushWhenFull.
  OutputBuffer& Pending() { return pending_; }
  // Pending bytes are written once they reach this size.
  static constexpr std::size_t kWriteChunk = 256 * 1024;
  // Writes the pending bytes once they make a large enough chunk; false
  // once a write failed (Error tells why). Called for every line, so the
  // test is inline.
  bool FlushWhenFull() { return pending_.Size() < kWriteChunk ? !error_ : WritePending(); }
  // Appends bytes and writes them when enough are gathered; a large piece
  // with nothing pending before it is written as it is, without a copy.
  bool Write(std::string_view bytes);

  // Writes what is pending, closes and puts the file in place. An empty
  // failure, or what failed; on failure the target stays as it was.
  Failure Finish();
  // Gives the output up: the temporary file goes, the target stays.
  void Discard();
  // Ends an output that stopped on the way: a file named by --output is
  // given up (Discard); standard output, a device or a FIFO gets what is
  // pending, so that it holds everything up to the failure, as vx's
  // VX_DEL.TXT keeps the lines before a record that cannot be read.
  void Abandon();

  const Failure& Error() const { return error_; }

 private:
  bool WritePending();
  bool WriteBytes(std::string_view bytes);

  std::string target_;     // the file named; empty for standard output
  std::string temporary_;  // the file written, renamed over target_ at the end
  int watch_ = -1;         // the ticket that has a terminating signal remove temporary_
  int fd_ = -1;
  bool ownsFd_ = false;
  bool terminal_ = false;
  mode_t mode_ = 0666;  // permission bits the finished file gets
  Failure error_;
  OutputBuffer pending_;
};

}  // namespace vx::cli
