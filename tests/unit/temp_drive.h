// A temporary host directory mapped as drive D:, current at its root, and
// removed with everything in it afterwards. Files written here are real.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/drive_table.h"

namespace vx::test {

class TempDrive {
 public:
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable local array,
  // and the name is copied into root_ before that array goes away.
  TempDrive() {
    char pattern[] = "/tmp/vx-drive-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made) root_ = made;
    ConfigureDrives("D=" + root_, root_);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor. The drive
  // table is set to fixed values, not to those found at construction, so the lifetimes of two
  // TempDrives must not overlap.
  ~TempDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    ConfigureDrives("", "/");
  }
  // A copy would remove the same directory a second time.
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  // Missing parent directories are made first, since ofstream creates only the file. The temporary
  // stream closes at the end of its statement.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string; Exists tells the two apart.
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

 private:
  std::string root_;
};

}  // namespace vx::test
