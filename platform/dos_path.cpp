#include "platform/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/error_numbers.h"

namespace vx {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The directories walked so far: fds[0] is the drive root, fds[i] the
// directory names[i - 1]. All are O_PATH descriptors, which need no read
// permission, only search permission for the next step.
struct Walk {
  std::string root;
  std::vector<int> fds;
  std::vector<std::string> names;

  Walk() = default;
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    for (int fd : fds) close(fd);
  }
  int Top() const { return fds.back(); }
  void Up() {
    if (names.empty()) return;  // ".." stops at the drive's root
    close(fds.back());
    fds.pop_back();
    names.pop_back();
  }
  // Enters the directory with this exact host name; an error number or 0.
  int Enter(const std::string& hostName) {
    const int fd = openat(Top(), hostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrorNumberFromHost(errno, false);
    fds.push_back(fd);
    names.push_back(hostName);
    return 0;
  }
};

int OpenRoot(Walk& walk, char drive) {
  walk.root = DriveRoot(drive);
  const int fd = open(walk.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? kDeviceUnavailable
                                               : ErrorNumberFromHost(errno, false);
  walk.fds.push_back(fd);
  return 0;
}

// The names in a directory, "." and ".." left out; empty when it cannot be
// read (a directory that may be searched but not listed).
std::vector<std::string> ListNames(int directoryFd) {
  std::vector<std::string> names;
  const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

// What a looked-up name may be: any entry, or one that can be entered as
// a directory (a directory component of a path).
enum class EntryKind { Any, Directory };

// Finds the host name for a DOS name (in UTF-8) in a directory, as FindName
// does; lastComponent tells which error a missing directory gives. For a
// directory component only directories count: a file whose name matches
// (as "_" matches a directory whose name has no DOS form but "_") does not
// hide the directory behind it.
int FindEntry(int directoryFd, const std::string& wanted, std::string& hostName, bool& found,
              bool lastComponent, NameMatch match = NameMatch::AnyForm,
              EntryKind kind = EntryKind::Any) {
  found = false;
  const auto fits = [&](const std::string& name) {
    struct stat st;
    return kind == EntryKind::Any ||
           (fstatat(directoryFd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode));
  };
  struct stat st;
  const bool exact = fstatat(directoryFd, wanted.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exact && fits(wanted)) {
    hostName = wanted;
    found = true;
    return 0;
  }
  if (!exact && errno != ENOENT) return ErrorNumberFromHost(errno, lastComponent);
  const std::u32string key = FoldedName(wanted);
  std::optional<std::string> caseless;
  std::optional<std::string> byDosForm;
  for (std::string& name : ListNames(directoryFd)) {
    const bool sameFolded = FoldedName(name) == key;
    const bool sameDosForm = !sameFolded && match == NameMatch::AnyForm && !caseless &&
                             FoldedName(Cp437ToUtf8(DosFormOfHostName(name))) == key;
    if ((!sameFolded && !sameDosForm) || !fits(name)) continue;
    if (sameFolded) {
      if (!caseless || name < *caseless) caseless = name;
    } else if (!byDosForm || name < *byDosForm) {
      byDosForm = std::move(name);
    }
  }
  if (caseless || byDosForm) {
    hostName = caseless ? *caseless : *byDosForm;
    found = true;
  }
  return 0;
}

// Walks one DOS component that must be a directory.
int Step(Walk& walk, const std::string& dosComponent) {
  if (dosComponent == ".") return 0;
  if (dosComponent == "..") {
    walk.Up();
    return 0;
  }
  std::string hostName;
  bool found = false;
  if (int error = FindEntry(walk.Top(), Cp437ToUtf8(dosComponent), hostName, found, false,
                            NameMatch::AnyForm, EntryKind::Directory))
    return error;
  if (!found) return kPathNotFound;
  return walk.Enter(hostName);
}

// A DOS path taken apart: drive, whether it starts at the root, components.
struct DosPath {
  int error = 0;
  char drive = 0;
  bool absolute = false;
  bool trailingSeparator = false;
  std::vector<std::string> parts;
};

DosPath Parse(std::string_view text, bool wildcardsInLast) {
  DosPath path;
  if (text.find('\0') != std::string_view::npos) return path.error = kBadFileName, path;
  if (text.size() >= 2 && text[1] == ':') {
    if (!IsAsciiLetter(text[0])) return path.error = kBadFileName, path;
    path.drive = AsciiUpper(text[0]);
    text.remove_prefix(2);
  } else {
    path.drive = CurrentDrive();
  }
  if (!text.empty() && (text.front() == '\\' || text.front() == '/')) {
    path.absolute = true;
    text.remove_prefix(1);
  }
  if (!text.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = text.find_first_of("\\/", start);
      path.parts.emplace_back(
          text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (path.parts.back().empty()) {
      path.trailingSeparator = true;
      path.parts.pop_back();
    }
  }
  for (std::size_t i = 0; i < path.parts.size(); ++i) {
    const std::string& part = path.parts[i];
    const bool last = i + 1 == path.parts.size() && !path.trailingSeparator;
    if (part.empty() || part.find(':') != std::string::npos) return path.error = kBadFileName, path;
    if (HasWildcard(part) && !(last && wildcardsInLast)) return path.error = kBadFileName, path;
  }
  path.error = DriveStatus(path.drive);
  return path;
}

// Opens the root and the directory a path starts from: the root, or the
// drive's current directory, which is held by its exact host names.
int Start(Walk& walk, const DosPath& path) {
  if (int error = OpenRoot(walk, path.drive)) return error;
  if (path.absolute) return 0;
  for (const std::string& name : DriveDirectory(path.drive))
    if (int error = walk.Enter(name)) return error;
  return 0;
}

}  // namespace

std::string HostPath::HostName() const { return JoinHostPath(directory, {name}); }

int FindName(int directoryFd, const std::string& wanted, NameMatch match, std::string& hostName,
             bool& found) {
  return FindEntry(directoryFd, wanted, hostName, found, true, match);
}

HostPath ResolveDosFile(std::string_view dosName, bool wildcards, NameMatch last) {
  HostPath result;
  const DosPath path = Parse(dosName, wildcards);
  result.drive = path.drive;
  if ((result.error = path.error)) return result;
  // A file name needs a last component, and "." and ".." name directories.
  if (path.parts.empty() || path.trailingSeparator || path.parts.back() == "." ||
      path.parts.back() == "..") {
    result.error = kBadFileName;
    return result;
  }
  Walk walk;
  if ((result.error = Start(walk, path))) return result;
  for (std::size_t i = 0; i + 1 < path.parts.size(); ++i)
    if ((result.error = Step(walk, path.parts[i]))) return result;
  result.components = walk.names;
  result.directory = JoinHostPath(walk.root, walk.names);
  result.name = Cp437ToUtf8(path.parts.back());
  if (wildcards && HasWildcard(path.parts.back())) return result;
  std::string hostName;
  result.error = FindEntry(walk.Top(), result.name, hostName, result.found, true, last);
  if (result.found) result.name = hostName;
  return result;
}

HostPath ResolveDosDirectory(std::string_view dosPath) {
  HostPath result;
  if (dosPath.empty()) {
    result.error = kBadFileName;
    return result;
  }
  const DosPath path = Parse(dosPath, false);
  result.drive = path.drive;
  if ((result.error = path.error)) return result;
  Walk walk;
  if ((result.error = Start(walk, path))) return result;
  for (const std::string& part : path.parts)
    if ((result.error = Step(walk, part))) return result;
  result.components = walk.names;
  result.directory = JoinHostPath(walk.root, walk.names);
  result.found = true;
  return result;
}

}  // namespace vx
