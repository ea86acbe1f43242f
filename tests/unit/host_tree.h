// A temporary host directory for drives to map in a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drive_table.h"

namespace vx::test {

// A temporary directory for drives to map; "$" in a text stands for it.
// Afterwards the tree is removed and the map is set up as at start-up.
class HostTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vx_drives_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char* real = realpath(pattern, nullptr);
    top_ = real;
    std::free(real);
  }
  void TearDown() override {
    std::filesystem::remove_all(top_);
    ConfigureDrivesFromEnvironment();
  }

  std::string At(std::string text) const {
    for (std::size_t at = text.find('$'); at != std::string::npos;
         at = text.find('$', at + top_.size()))
      text.replace(at, 1, top_);
    return text;
  }
  void MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(top_ + "/" + relative);
  }
  void MakeFile(const std::string& relative) const { std::ofstream(top_ + "/" + relative) << "x"; }

  std::string top_;
};

}  // namespace vx::test
