/*
 * Exercises the replacement of a file by name inside a held directory, where a caller begins,
 * writes through the descriptor in ReplacedFile, then commits or abandons. Expected results are
 * plain numbers, 0 for success, so a refusal is told apart by its number. Most of the proof lies
 * in what is left on disk: the tests compare the directory's names and the files' bytes before and
 * after. The fixture gives every test a fresh directory, so leftovers of one cannot hide in
 * another.
 */
#include "platform/replaced_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

// A temporary directory, held open as a descriptor as the program holds
// its start directory, and an "outside" file that no replacement may touch.
class ReplacedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vx-replace-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and is
    // copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // An O_PATH descriptor only locates the directory for calls relative to it; it cannot be read
    // or written itself.
    fd_ = open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
    std::filesystem::create_directory(dir_ + "/elsewhere");
    Write("elsewhere/outside", "outside\n");
  }
  void TearDown() override {
    close(fd_);
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes can be read back
    // as soon as Write returns.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // A missing file also reads as an empty string, so compare with non-empty text to prove that a
    // file exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the directory, "elsewhere" left out.
  std::set<std::string> Names() const {
    // A set makes comparisons independent of the order in which the directory lists its entries.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename() != "elsewhere") names.insert(entry.path().filename());
    return names;
  }
  // Device and inode together identify a file, so two hard links compare equal. stat follows
  // symbolic links, so a link gives its target's identity.
  FileIdentity IdentityOf(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(stat(Path(name).c_str(), &st), 0);
    return {st.st_dev, st.st_ino};
  }
  // Writes `bytes` as the new file of a replacement of `name` and commits it.
  int Replace(const std::string& name, const std::string& bytes,
              const std::vector<FileIdentity>& keep = {}) {
    ReplacedFile file;
    if (const int error = BeginReplacement(file, fd_, name, keep)) return error;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(write(file.fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return CommitReplacement(file);
  }

  std::string dir_;
  int fd_ = -1;
};

// What may not be replaced is refused before anything is made, and what
// the name leads to stays exactly as it was.
TEST_F(ReplacedFileTest, RefusesLinksOtherKindsAndKeptFiles) {
  struct Case {
    const char* what;
    std::function<void()> lay;
    const char* name;
    int number;
  };
  // A symbolic link to KEPT gives 75 but a hard link to it gives 86: the first is refused for
  // being a link, the second because it shares the kept file's identity.
  const Case cases[] = {
      {"a link to a file elsewhere",
       [&] { std::filesystem::create_symlink(Path("elsewhere/outside"), Path("OUT.TXT")); },
       "OUT.TXT", 75},
      {"a dangling link",
       [&] { std::filesystem::create_symlink(Path("elsewhere/made"), Path("DANGLING.TXT")); },
       "DANGLING.TXT", 75},
      {"a link to the kept file",
       [&] { std::filesystem::create_symlink(Path("KEPT"), Path("TOKEPT.TXT")); }, "TOKEPT.TXT",
       75},
      {"a hard link to the kept file",
       [&] { std::filesystem::create_hard_link(Path("KEPT"), Path("HARD.TXT")); }, "HARD.TXT", 86},
      {"the kept file itself", [] {}, "KEPT", 86},
      {"a directory", [&] { std::filesystem::create_directory(Path("ADIR")); }, "ADIR", 75},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0600), 0); }, "PIPE", 75},
      {"an empty name", [] {}, "", 64},
      {"a name with a slash", [] {}, "elsewhere/outside", 64},
      {"the directory above", [] {}, "..", 64},
  };
  Write("KEPT", "the user file\n");
  const std::vector<FileIdentity> keep = {IdentityOf("KEPT")};
  for (const Case& c : cases) {
    c.lay();
    // Taken after the case is laid, since its own entry and those of earlier cases stay in the
    // directory.
    const std::set<std::string> before = Names();
    ReplacedFile file;
    EXPECT_EQ(BeginReplacement(file, fd_, c.name, keep), c.number) << c.what;
    EXPECT_EQ(file.fd, -1) << c.what;
    EXPECT_EQ(Names(), before) << c.what;
  }
  EXPECT_EQ(Read("KEPT"), "the user file\n");
  EXPECT_EQ(Read("elsewhere/outside"), "outside\n");
  // Creating a file through the dangling link would have made this target.
  EXPECT_FALSE(std::filesystem::exists(Path("elsewhere/made")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("OUT.TXT")));
}

TEST_F(ReplacedFileTest, TheNameKeepsItsFileUntilTheCommit) {
  Write("VX_DEL.TXT", "the previous export\r\n");
  ReplacedFile file;
  ASSERT_EQ(BeginReplacement(file, fd_, "VX_DEL.TXT"), 0);
  ASSERT_EQ(write(file.fd, "half", 4), 4);
  EXPECT_EQ(Read("VX_DEL.TXT"), "the previous export\r\n");
  ASSERT_EQ(CommitReplacement(file), 0);
  // Four bytes stand where 21 were, with no tail of the old text after them.
  EXPECT_EQ(Read("VX_DEL.TXT"), "half");
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(Names(), std::set<std::string>{"VX_DEL.TXT"});  // nothing else left behind
}

TEST_F(ReplacedFileTest, AnAbandonedReplacementLeavesTheOldFileAndNothingElse) {
  Write("VX_DEL.TXT", "the previous export\r\n");
  // Repeated rounds show that an abandoned replacement does not hinder the next one of the same
  // name.
  for (int round = 0; round < 3; ++round) {
    ReplacedFile file;
    ASSERT_EQ(BeginReplacement(file, fd_, "VX_DEL.TXT"), 0);
    ASSERT_EQ(write(file.fd, "cut sh", 6), 6);
    AbandonReplacement(file);
    EXPECT_EQ(file.fd, -1);
  }
  EXPECT_EQ(Read("VX_DEL.TXT"), "the previous export\r\n");
  EXPECT_EQ(Names(), std::set<std::string>{"VX_DEL.TXT"});
}

// A rename replaces the name only: the file that a hard link shared it with
// keeps its bytes, under its other name.
TEST_F(ReplacedFileTest, AHardLinkToAnotherFileLeavesThatFileAlone) {
  std::filesystem::create_hard_link(Path("elsewhere/outside"), Path("VX.CFG"));
  ASSERT_EQ(Replace("VX.CFG", "D:\\USERS\r\n"), 0);
  EXPECT_EQ(Read("VX.CFG"), "D:\\USERS\r\n");
  EXPECT_EQ(Read("elsewhere/outside"), "outside\n");
  EXPECT_NE(IdentityOf("VX.CFG"), IdentityOf("elsewhere/outside"));
}

TEST_F(ReplacedFileTest, NewFilesHaveTheUmaskModeAndNoSetIdBits) {
  Write("OLD", "old");
  // Set-user-ID and set-group-ID bits on the old file, which only the first round meets: after it,
  // OLD is already a replaced file.
  ASSERT_EQ(chmod(Path("OLD").c_str(), 06755), 0);
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
    const mode_t before = umask(mask);
    const int oldResult = Replace("OLD", "new");
    // The mask is written in decimal, giving NEW18, NEW0 and NEW63, so each round creates a name
    // that did not exist.
    const int newResult = Replace("NEW" + std::to_string(mask), "new");
    // The umask belongs to the whole process, so it is restored before an assertion can leave the
    // test.
    umask(before);
    ASSERT_EQ(oldResult, 0);
    ASSERT_EQ(newResult, 0);
    for (const std::string& name : {std::string("OLD"), "NEW" + std::to_string(mask)}) {
      struct stat st {};
      ASSERT_EQ(stat(Path(name).c_str(), &st), 0);
      // 07777 keeps the set-ID bits in the comparison and drops the file type. Masks 022, 0 and
      // 077 give 0644, 0666 and 0600.
      EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << name << " umask " << mask;
    }
  }
}

TEST_F(ReplacedFileTest, ANameThatBecameALinkMeanwhileIsRefusedAtTheCommit) {
  Write("VX_DEL.TXT", "the previous export\r\n");
  ReplacedFile file;
  ASSERT_EQ(BeginReplacement(file, fd_, "VX_DEL.TXT"), 0);
  ASSERT_EQ(write(file.fd, "new", 3), 3);
  // The swap comes after BeginReplacement has accepted the name, so only a second check at the
  // commit can notice it.
  std::filesystem::remove(Path("VX_DEL.TXT"));
  std::filesystem::create_symlink(Path("elsewhere/outside"), Path("VX_DEL.TXT"));
  EXPECT_EQ(CommitReplacement(file), 75);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("VX_DEL.TXT")));
  EXPECT_EQ(Read("elsewhere/outside"), "outside\n");
  // The refused commit also has to remove its new file; the link is the only entry left.
  EXPECT_EQ(Names(), std::set<std::string>{"VX_DEL.TXT"});
}

TEST_F(ReplacedFileTest, APathNamesItsDirectoryAndAMissingOneIsPathNotFound) {
  ReplacedFile file;
  ASSERT_EQ(BeginReplacementOfPath(file, Path("elsewhere/report.prn")), 0);
  ASSERT_EQ(write(file.fd, "report", 6), 6);
  ASSERT_EQ(CommitReplacement(file), 0);
  EXPECT_EQ(Read("elsewhere/report.prn"), "report");
  // The same ReplacedFile serves again, as the commit has finished with it.
  EXPECT_EQ(BeginReplacementOfPath(file, Path("nowhere/report.prn")), 76);
  // With a trailing slash no file name remains, which gives 64 like the empty name above.
  EXPECT_EQ(BeginReplacementOfPath(file, Path("elsewhere/")), 64);
}

// A directory that was removed while it was held takes no file at all,
// so nothing lands anywhere else either.
TEST_F(ReplacedFileTest, ARemovedDirectoryTakesNoFile) {
  std::filesystem::create_directory(Path("gone"));
  const int gone = open(Path("gone").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(gone, 0);
  // The open descriptor keeps the removed directory itself alive, but no new entry can be made in
  // it.
  std::filesystem::remove(Path("gone"));
  ReplacedFile file;
  EXPECT_EQ(BeginReplacement(file, gone, "VX.CFG"), 76);
  close(gone);
  EXPECT_EQ(Names(), std::set<std::string>{});
}

}  // namespace
}  // namespace vx
