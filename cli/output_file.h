// Where a command's output goes: standard output, or the file named by
// --output. A file is written under a temporary name in its own directory
// and renamed over the target only when the command succeeded, so the
// target is either the whole new output or left as it was; a failure, or
// a signal that ends the program on the way, removes the temporary file.
// A target that exists but is no regular file (a device such as /dev/null,
// a FIFO) is written directly, as there is nothing there to keep.
// Failures are the program's file error numbers.
#pragma once

#include <string>
#include <string_view>

#include "userfile/output_buffer.h"

namespace vx::cli {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Standard output when path is empty, else the file. 0 or the error
  // number (76 for a directory that is not there, 75 for a target that is
  // a directory).
  int Open(const std::string& path);

  // The bytes not yet written: commands format into it, then call
  // FlushWhenFull.
  OutputBuffer& Pending() { return pending_; }
  // Writes the pending bytes once they make a large enough chunk; false
  // once a write failed (Error tells why).
  bool FlushWhenFull();
  // Appends bytes and writes them when enough are gathered.
  bool Write(std::string_view bytes);

  // Writes what is pending, closes and puts the file in place. 0 or the
  // error number; on failure the target stays as it was.
  int Finish();
  // Gives the output up: the temporary file goes, the target stays.
  void Discard();
  // Ends an output that stopped on the way: a file named by --output is
  // given up (Discard); standard output, a device or a FIFO gets what is
  // pending, so that it holds everything up to the failure, as vx's
  // VX_DEL.TXT keeps the lines before a record that cannot be read.
  void Abandon();

  int Error() const { return error_; }

 private:
  bool WritePending();

  std::string target_;     // the file named; empty for standard output
  std::string temporary_;  // the file written, renamed over target_ at the end
  int fd_ = -1;
  bool ownsFd_ = false;
  int mode_ = 0666;  // permission bits the finished file gets
  int error_ = 0;
  OutputBuffer pending_;
};

}  // namespace vx::cli
