// The DOS path walk over a small tree of awkward host names (case twins,
// look-alikes whose DOS form is the same, names CP437 lacks, a byte that is
// not UTF-8, names holding \ : * ?), made from the first bytes of the
// input; the rest is DOS paths, one a line, on drive D (the tree) and E
// (a directory in it). For every path:
// - resolution stays inside the drive: the directory is the root joined
//   with the components, each one host name (no "/", no "." or ".."), and
//   it is a directory below the root; a name found is there;
// - a name matched for writing is the DOS name itself regardless of case,
//   never a look-alike, and one matched for reading but not for writing is
//   a true DOS-form match;
// - round trip: after DirChange to a directory, what DirCurrent reports
//   goes back through DirChange to a drive that reports the same again,
//   and each DOS name of CP437 bytes comes back from its host form;
// - FileCreate changes only the file the DOS name names exactly or
//   regardless of case, or makes that one; no other file in the tree
//   changes, and nothing is made anywhere else.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/file_services.h"

namespace vx::fuzz {
namespace {

// Host names a tree is made of: the awkward ones a board's disk may hold.
const char* const kNames[] = {
    "a",
    "A",
    "bbs_data",
    "bbs\xE2\x80\x93"
    "data",
    "BBS_DATA",
    "vx:del.txt",
    "vx_del.txt",
    "VX_DEL.TXT",
    "vx\xE2\x9C\x93"
    "del.txt",
    "\xC3\x84",
    "\xC3\xA4",
    "x*y",
    "x?y",
    "x\\y",
    "\xE6\x97\xA5",
    "\xFF\xFE",
    ".hidden",
    "a.b.c",
    "...",
    " sp ace ",
    "USERS",
    "users",
    "e",
    "\xCE\xA3",
    "\xCF\x82",
    "long-name-of-more-than-eight-characters.text",
};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

// Every regular file below `dir` (relative name -> bytes), links not
// followed.
void Snapshot(const std::string& dir, const std::string& relative,
              std::map<std::string, std::string>& files) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Snapshot(path, relative + name + "/", files);
    } else if (S_ISREG(st.st_mode)) {
      std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        const ssize_t got = read(fd, bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        close(fd);
      }
      files[relative + name] = bytes;
    }
  }
  closedir(d);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last component of a DOS path, as the walk takes it apart.
std::string LastComponent(std::string_view dos) {
  if (dos.size() >= 2 && dos[1] == ':') dos.remove_prefix(2);
  const std::size_t at = dos.find_last_of("\\/");
  return std::string(at == std::string_view::npos ? dos : dos.substr(at + 1));
}

void CheckInside(const HostPath& path, const std::string& root, const char* what) {
  Check(path.directory == JoinHostPath(root, path.components), what);
  for (const std::string& part : path.components)
    Check(!part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos,
          "a component is one host name");
  Check(IsDirectory(path.directory), "the directory resolved is a directory");
}

void CheckPath(const std::string& dos, const std::string& tree) {
  const std::string rootE = tree + "/e";
  const HostPath read = ResolveDosFile(dos);
  const std::string& root = read.drive == 'E' ? rootE : tree;
  if (read.error == 0) {
    CheckInside(read, root, "a file's directory is the root joined with its components");
    struct stat st {};
    if (read.found)
      Check(fstatat(AT_FDCWD, read.HostName().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0,
            "a name found is there");
    Check(read.name.find('/') == std::string::npos, "a file name is one host name");
  }

  const HostPath write = ResolveDosFile(dos, false, NameMatch::ExactOrCaseless);
  Check(write.error == read.error, "both matches fail alike");
  if (write.error == 0) {
    const std::string wanted = Cp437ToUtf8(LastComponent(dos));
    if (write.found)
      Check(FoldedName(write.name) == FoldedName(wanted),
            "a name to write is the DOS name regardless of case");
    else
      Check(write.name == wanted, "a name to make is the DOS name in UTF-8");
    if (read.found && !write.found)
      Check(FoldedName(Cp437ToUtf8(DosFormOfHostName(read.name))) == FoldedName(wanted),
            "a name found only for reading is a DOS-form match");
    if (write.found) Check(read.found && read.name == write.name, "reading finds it too");
  }

  // Round trip through the current directory.
  const HostPath directory = ResolveDosDirectory(dos);
  if (directory.error == 0) {
    CheckInside(directory, directory.drive == 'E' ? rootE : tree, "a directory stays inside");
    DirChange(dos);
    Check(FileErrorNumber == 0, "DirChange takes a directory that resolves");
    const std::string drive(1, directory.drive);
    const std::string text = DirCurrent(drive);
    Check(FileErrorNumber == 0 && !text.empty() && text[0] == '\\', "DirCurrent reports it");
    DirChange(drive + ":" + text);
    Check(FileErrorNumber == 0, "what DirCurrent reports goes back through DirChange");
    Check(DirCurrent(drive) == text, "and reports the same again");
    DirChange(drive + ":\\");
  }

  // Each DOS name of CP437 bytes comes back from its host form.
  const std::string last = LastComponent(dos);
  if (!last.empty() && last.find_first_of(std::string_view(":*?\0", 4)) == std::string::npos)
    Check(DosFormOfHostName(Cp437ToUtf8(last)) == last, "a DOS name comes back from its host form");

  // Creating changes only the file the name names, exactly or regardless
  // of case, or makes that one.
  std::map<std::string, std::string> before, after;
  Snapshot(tree, "", before);
  FileCreate(dos);
  const int created = FileErrorNumber;
  Snapshot(tree, "", after);
  std::string changed;
  for (const auto& [name, bytes] : after) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == bytes) continue;
    Check(changed.empty(), "at most one file changes");
    changed = name;
  }
  for (const auto& entry : before) Check(after.count(entry.first) == 1, "a create removes nothing");
  if (!changed.empty()) {
    Check(created == 0, "only a create that worked changes a file");
    Check(after[changed].empty(), "the file made is empty");
    const std::string hostName = changed.substr(changed.find_last_of('/') + 1);
    Check(FoldedName(hostName) == FoldedName(Cp437ToUtf8(LastComponent(dos))),
          "the file made or replaced is the one the name names");
  }
}

}  // namespace
}  // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vx;
  ResetFileServices();
  fuzz::Input in(data, size);
  const std::string tree = fuzz::FuzzDrive() + "/t";
  std::error_code ignored;
  std::filesystem::remove_all(tree, ignored);
  std::filesystem::create_directories(tree + "/e");

  // The tree: up to 16 entries, each a name from the pool, a file or a
  // directory, below one of the directories made so far.
  std::vector<std::string> directories = {tree, tree + "/e"};
  const int entries = in.Between(0, 16);
  for (int i = 0; i < entries; ++i) {
    const std::string name = fuzz::kNames[in.Byte() % fuzz::kNameCount];
    const bool isDirectory = in.Byte() % 2 == 0;
    const std::string parent = directories[in.Byte() % directories.size()];
    const std::string path = parent + "/" + name;
    if (isDirectory) {
      if (mkdir(path.c_str(), 0755) == 0) directories.push_back(path);
    } else {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        if (write(fd, name.data(), name.size()) < 0) fuzz::Fail("cannot write a tree file");
        close(fd);
      }
    }
  }
  ConfigureDrives("D=" + tree + ";E=" + tree + "/e", tree);

  // The paths: the rest, one a line, each at most 200 bytes, at most 8.
  const std::string rest = in.Rest();
  std::size_t start = 0;
  for (int n = 0; n < 8 && start <= rest.size(); ++n) {
    std::size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    fuzz::CheckPath(rest.substr(start, std::min<std::size_t>(end - start, 200)), tree);
    start = end + 1;
  }
  ResetFileServices();
  return 0;
}
