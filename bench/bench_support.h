// What the benchmarks share: user files of many varied records in a
// temporary directory mapped as drive D:, and the program's state on the
// test platform, so that a tool runs as it would in the program without a
// terminal.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "platform/platform.h"
#include "platform/recording_speaker.h"
#include "platform/test_terminal.h"
#include "platform/virtual_clock.h"
#include "shell/program_state.h"
#include "ui/process_state.h"
#include "userfile/user_record.h"

namespace vx::bench {

// A small generator of our own, so that every run sees the same records.
class Numbers {
 public:
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint32_t state_ = 12345;
};

inline void PutText(UserRecord& r, int offset, int width, const std::string& text) {
  for (int i = 0; i < width; ++i)
    r.bytes[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(
        i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ');
}
inline void PutWord(UserRecord& r, int offset, int value) {
  r.bytes[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value & 0xFF);
  r.bytes[static_cast<std::size_t>(offset + 1)] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// `count` records as a board keeps them: random names and cities, every
// coded field varied, one record in 16 not listable.
inline std::vector<UserRecord> MakeUsers(std::int64_t count) {
  static const char* const first[] = {"JOHN",  "MARY",  "ROBERT", "LINDA", "JAMES", "SUSAN",
                                      "DAVID", "KAREN", "PAUL",   "NANCY", "MARK",  "BETTY"};
  static const char* const cities[] = {"SPRINGFIELD, IL", "AUSTIN, TX", "BOSTON, MA",
                                       "PORTLAND, OR",    "DAYTON, OH", "FRESNO, CA"};
  static const char protocols[] = "ACKNWYXZzq";
  Numbers numbers;
  std::vector<UserRecord> users(static_cast<std::size_t>(count));
  for (UserRecord& r : users) {
    std::string last;
    for (int k = 0, n = 4 + numbers.Below(8); k < n; ++k)
      last += static_cast<char>('A' + numbers.Below(26));
    PutText(r, 0, 31, std::string(first[numbers.Below(12)]) + " " + last);
    PutText(r, 31, 15, "PASSWORD");
    PutWord(r, 46, numbers.Below(16) == 0 ? 0 : 1 + numbers.Below(255));
    PutWord(r, 48, numbers.Below(5000));
    r.bytes[52] = static_cast<std::uint8_t>(protocols[numbers.Below(10)]);
    r.bytes[53] = static_cast<std::uint8_t>(numbers.Below(256));
    PutWord(r, 54, numbers.Below(120) - 10);
    PutWord(r, 56, static_cast<int>(numbers.Next() & 0xFFFF));
    r.bytes[58] = static_cast<std::uint8_t>(numbers.Below(256));
    r.bytes[59] = static_cast<std::uint8_t>(numbers.Below(256));
    PutText(r, 62, 24, cities[numbers.Below(6)]);
    PutText(r, 105, 14, "01-02-94");
    PutWord(r, 122, numbers.Below(2000));
    PutWord(r, 124, numbers.Below(300));
  }
  return users;
}

// The same records with last calls spread as a long-running board's are:
// any day from 1990 to 2024 (two-digit years, as the board writes them),
// the later years more often, and one record in 50 that never called.
inline std::vector<UserRecord> MakeCallers(std::int64_t count) {
  std::vector<UserRecord> users = MakeUsers(count);
  Numbers numbers;
  for (UserRecord& r : users) {
    std::string date;
    if (numbers.Below(50) != 0) {
      // The larger of two draws leans the years towards the newest.
      const int year = 1990 + std::max(numbers.Below(35), numbers.Below(35));
      const int month = 1 + numbers.Below(12), day = 1 + numbers.Below(28);
      char text[16];
      std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", month, day, year % 100,
                    numbers.Below(24), numbers.Below(60));
      date = text;
    }
    PutText(r, 105, 14, date);
  }
  return users;
}

// A temporary directory mapped as drive D:, current at its root, holding
// the user file USERS; removed with everything in it afterwards.
class UserFileDrive {
 public:
  explicit UserFileDrive(const std::vector<UserRecord>& users) {
    char pattern[] = "/tmp/vx-bench-XXXXXX";
    if (const char* made = mkdtemp(pattern)) root_ = made;
    ConfigureDrives("D=" + root_, root_);
    std::ofstream out(root_ + "/USERS", std::ios::binary);
    for (const UserRecord& r : users)
      out.write(reinterpret_cast<const char*>(r.bytes.data()), UserRecordSize);
  }
  ~UserFileDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    ConfigureDrives("", "/");
  }
  UserFileDrive(const UserFileDrive&) = delete;
  UserFileDrive& operator=(const UserFileDrive&) = delete;

  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// A fresh program on the test platform: scripted keys, a virtual clock, a
// recording speaker, every process-wide state at its start.
struct TestProgram {
  TestProgram() {
    ResetProcessState();
    InstallPlatform({&terminal, &clock, &speaker});
  }
  ~TestProgram() { ResetProcessState(); }

  // The program's own state, lent to the tools measured.
  ProgramState program;

  VirtualClock clock;
  TestTerminal terminal;
  RecordingSpeaker speaker{clock};
};

}  // namespace vx::bench
