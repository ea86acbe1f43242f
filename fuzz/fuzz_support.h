// What the fuzz targets share: a reader over the input bytes, the check
// that aborts on a broken invariant, one temporary directory mapped as the
// current drive, and the test platform.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drive_table.h"
#include "platform/fatal_signals.h"
#include "platform/platform.h"
#include "platform/recording_speaker.h"
#include "platform/test_terminal.h"
#include "platform/virtual_clock.h"

namespace vx::fuzz {

// The signals stay libFuzzer's (the alarm of its -timeout, its crash
// reports). The program's handler of terminating signals is installed once
// a process, by the first file written; that would put it over libFuzzer's
// and end the run at libFuzzer's next alarm. So it is installed here, at
// start-up, and every signal handed back to its default at once, before
// libFuzzer, which only takes signals still at their default, sets its own.
inline const bool kLibFuzzerKeepsItsSignals = [] {
  InstallTerminatingSignalHandler();
  for (int signalNumber : TerminatingSignals()) std::signal(signalNumber, SIG_DFL);
  return true;
}();

// A broken invariant: names it on stderr (seen only when a crash is being
// reported) and aborts, which libFuzzer records as a crash with the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Takes the input apart front to back; past its end every byte reads 0,
// so every input, the empty one too, is a valid case.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  std::uint32_t Long() { return static_cast<std::uint32_t>(Word()) | std::uint32_t{Word()} << 16; }
  // A value from first to last inclusive.
  int Between(int first, int last) { return first + Byte() % (last - first + 1); }
  // Every byte not yet taken.
  std::string Rest() {
    const std::size_t from = pos_ < size_ ? pos_ : size_;
    pos_ = size_;
    return std::string(reinterpret_cast<const char*>(data_) + from, size_ - from);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A directory of its own under $TMPDIR (or /tmp), made on first use and
// mapped as drive D: (again on every call, after a reset of the process
// state), current at its root, so that DOS names without a drive land
// there. It is removed when the fuzzer exits normally; a crash
// leaves it behind (fuzz/run.sh points TMPDIR into its own temporary
// folder, which it removes in every case).
inline const std::string& FuzzDrive() {
  static const std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vx-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) Fail("cannot make the temporary directory");
    std::string dir = made;
    static std::string removeAtExit;
    removeAtExit = dir;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return dir;
  }();
  ConfigureDrives("D=" + root, root);
  return root;
}

// Replaces the file `name` in the fuzz drive's root with `bytes`.
inline void WriteDriveFile(const std::string& name, std::string_view bytes) {
  const std::string path = FuzzDrive() + "/" + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("cannot create the input file");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) Fail("cannot write the input file");
    done += static_cast<std::size_t>(wrote);
  }
  close(fd);
}

// The test platform for one input: a scripted keyboard, a clock that a
// wait moves at once and a speaker that only records. Installed while it
// lives.
struct TestPlatform {
  VirtualClock clock;
  TestTerminal terminal;
  RecordingSpeaker speaker{clock};

  TestPlatform() { InstallPlatform({&terminal, &clock, &speaker}); }
  ~TestPlatform() { InstallPlatform({}); }
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;
};

}  // namespace vx::fuzz
