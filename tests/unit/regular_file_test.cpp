/*
 * Runs OpenRegularFile on real files, directories and FIFOs in a temporary directory made before
 * each test and removed after it. The result carries a descriptor, a size, a refusal flag and the
 * host's errno, so the tests can tell a file of the wrong kind from an open that the host failed.
 * Descriptors expected to be open go through one shared flag check, and the test that got them
 * closes them.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/error_numbers.h"

namespace vx {
namespace {

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vx-regular-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern must be a writable array and afterwards
    // holds the real name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// An open descriptor is blocking and closed on exec.
void ExpectBlockingCloseOnExec(int fd) {
  // A fatal failure here leaves only this helper; the calling test runs on.
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(RegularFileTest, ARegularFileOpensBlockingWithItsSize) {
  std::ofstream(Path("USERS")) << "12345";
  const OpenedFile file = OpenRegularFile(Path("USERS"), O_RDONLY);
  ExpectBlockingCloseOnExec(file.fd);
  EXPECT_EQ(file.size, 5);
  EXPECT_EQ(file.ErrorNumber(), 0);
  close(file.fd);
}

TEST_F(RegularFileTest, CreatesWithTheFlagsGiven) {
  const OpenedFile file = OpenRegularFile(Path("NEW"), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ExpectBlockingCloseOnExec(file.fd);
  EXPECT_EQ(file.size, 0);
  ASSERT_EQ(write(file.fd, "ab", 2), 2);
  close(file.fd);
  EXPECT_EQ(std::filesystem::file_size(Path("NEW")), 2u);
}

TEST_F(RegularFileTest, WhatIsNotARegularFileIsRefusedWithAccessDenied) {
  std::filesystem::create_directory(Path("DIR"));
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0600), 0);
  for (const char* name : {"DIR", "FIFO"}) {
    // A plain blocking read open would wait here for a writer, so a hang also means failure.
    const OpenedFile file = OpenRegularFile(Path(name), O_RDONLY);  // the FIFO has no writer
    EXPECT_EQ(file.fd, -1) << name;
    EXPECT_TRUE(file.refused) << name;
    EXPECT_EQ(file.ErrorNumber(), kAccessDenied) << name;
  }
  const OpenedFile device = OpenRegularFile("/dev/null", O_RDONLY);
  EXPECT_TRUE(device.refused);
}

TEST_F(RegularFileTest, AFailedOpenKeepsTheHostError) {
  const OpenedFile missing = OpenRegularFile(Path("NONE"), O_RDONLY);
  EXPECT_EQ(missing.fd, -1);
  EXPECT_FALSE(missing.refused);
  EXPECT_EQ(missing.hostError, ENOENT);
  EXPECT_EQ(missing.ErrorNumber(), kFileNotFound);
  // The same ENOENT gives a different number when the argument is false.
  EXPECT_EQ(missing.ErrorNumber(false), kPathNotFound);
}

TEST_F(RegularFileTest, OtherKindsCanBeKept) {
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0600), 0);
  // Writing to a FIFO without a reader fails at once instead of waiting.
  const OpenedFile unread = OpenRegularFile(Path("FIFO"), O_WRONLY, 0, OtherKinds::Keep);
  EXPECT_EQ(unread.fd, -1);
  EXPECT_EQ(unread.hostError, ENXIO);
  // A non-blocking read open succeeds without a writer, and this reader is what lets the next
  // write open succeed instead of giving ENXIO.
  const int reader = open(Path("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const OpenedFile kept = OpenRegularFile(Path("FIFO"), O_WRONLY, 0, OtherKinds::Keep);
  ExpectBlockingCloseOnExec(kept.fd);
  EXPECT_FALSE(kept.refused);
  close(kept.fd);
  close(reader);
}

}  // namespace
}  // namespace vx
