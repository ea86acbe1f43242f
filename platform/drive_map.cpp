#include "platform/drive_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace vx {

namespace {

struct Drive {
  std::string root;                  // absolute, without a trailing "/" (except "/")
  std::vector<std::string> current;  // host names below the root
};

struct DriveMap {
  bool configured = false;
  std::array<std::optional<Drive>, 26> drives;
  char current = 'C';
};

DriveMap gMap;

DriveMap& Map() {
  if (!gMap.configured) ConfigureDrivesFromEnvironment();
  return gMap;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The letters in the order in which a free or a first drive is chosen: C to
// Z, then the floppy letters.
constexpr std::string_view kLetterOrder = "CDEFGHIJKLMNOPQRSTUVWXYZAB";

std::optional<Drive>* Slot(char letter) {
  letter = AsciiUpper(letter);
  if (letter < 'A' || letter > 'Z') return nullptr;
  return &Map().drives[static_cast<std::size_t>(letter - 'A')];
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names) {
  std::string path = root;
  for (const std::string& name : names) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
  }
  return path;
}

// An absolute directory with symbolic links resolved when it exists, so that
// the start directory (which getcwd gives resolved) is compared like for
// like; otherwise with "." and ".." taken out by their names.
std::string CanonicalDirectory(std::string_view path) {
  std::string text(path);
  if (char* real = realpath(text.c_str(), nullptr)) {
    std::string resolved = real;
    std::free(real);
    return resolved;
  }
  std::vector<std::string> names;
  for (std::string& part : SplitHostPath(text)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(std::move(part));
  }
  return JoinHostPath("/", names);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory path holds the start directory: the root itself or below it.
bool Holds(const std::string& root, const std::string& directory) {
  if (root == "/") return !directory.empty() && directory.front() == '/';
  return directory == root ||
         (directory.size() > root.size() && directory.compare(0, root.size(), root) == 0 &&
          directory[root.size()] == '/');
}

std::string ProcessWorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

// --- Characters -------------------------------------------------------------

// A byte that is not part of valid UTF-8 stands for itself as a lone
// surrogate, which no DOS character ever decodes to.
constexpr char32_t kStrayByte = 0xDC00;

// The characters of a host name, each stray byte as its surrogate.
std::u32string HostCharacters(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::optional<char32_t> c = DecodeUtf8(text, i))
      out += *c;
    else
      out += kStrayByte + static_cast<unsigned char>(text[i++]);
  }
  return out;
}

// Upper case for the letters that CP437 holds and their other case: ASCII,
// Latin-1, ÿ, ƒ and the Greek letters. Our own table, so that matching does
// not depend on the locale.
char32_t Fold(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(AsciiUpper(static_cast<char>(c)));
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x192) return 0x191;
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
  return c;
}

std::u32string Folded(std::string_view utf8) {
  std::u32string text = HostCharacters(utf8);
  for (char32_t& c : text) c = Fold(c);
  return text;
}

// --- Walking ----------------------------------------------------------------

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
  walk.root = gMap.drives[static_cast<std::size_t>(drive - 'A')]->root;
  const int fd = open(walk.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 68 : ErrorNumberFromHost(errno, false);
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

// Finds the host name for a DOS name (in UTF-8) in a directory: the exact
// name, else the first caseless match in byte order, else the first name
// whose DOS form matches. Returns an error number, or 0 with found set.
int FindEntry(int directoryFd, const std::string& wanted, std::string& hostName, bool& found,
              bool lastComponent) {
  found = false;
  struct stat st;
  if (fstatat(directoryFd, wanted.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    hostName = wanted;
    found = true;
    return 0;
  }
  if (errno != ENOENT) return ErrorNumberFromHost(errno, lastComponent);
  const std::u32string key = Folded(wanted);
  std::optional<std::string> caseless;
  std::optional<std::string> byDosForm;
  for (std::string& name : ListNames(directoryFd)) {
    if (Folded(name) == key) {
      if (!caseless || name < *caseless) caseless = name;
    } else if (!caseless && Folded(Cp437ToUtf8(DosFormOfHostName(name))) == key) {
      if (!byDosForm || name < *byDosForm) byDosForm = std::move(name);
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
  if (int error = FindEntry(walk.Top(), Cp437ToUtf8(dosComponent), hostName, found, false))
    return error;
  if (!found) return 76;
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

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

DosPath Parse(std::string_view text, bool wildcardsInLast) {
  DosPath path;
  if (text.find('\0') != std::string_view::npos) return path.error = 64, path;
  if (text.size() >= 2 && text[1] == ':') {
    if (!IsAsciiLetter(text[0])) return path.error = 64, path;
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
    if (part.empty() || part.find(':') != std::string::npos) return path.error = 64, path;
    if (HasWildcard(part) && !(last && wildcardsInLast)) return path.error = 64, path;
  }
  path.error = DriveStatus(path.drive);
  return path;
}

// Opens the root and the directory a path starts from: the root, or the
// drive's current directory, which is held by its exact host names.
int Start(Walk& walk, const DosPath& path) {
  if (int error = OpenRoot(walk, path.drive)) return error;
  if (path.absolute) return 0;
  for (const std::string& name : gMap.drives[static_cast<std::size_t>(path.drive - 'A')]->current)
    if (int error = walk.Enter(name)) return error;
  return 0;
}

}  // namespace

std::string HostPath::HostName() const { return JoinHostPath(directory, {name}); }

DriveSetup ConfigureDrives(std::string_view setting, std::string_view workingDirectory) {
  DriveSetup setup;
  gMap = DriveMap{};
  gMap.configured = true;
  bool any = false;
  std::size_t start = 0;
  while (start <= setting.size()) {
    std::size_t end = setting.find(';', start);
    if (end == std::string_view::npos) end = setting.size();
    const std::string_view entry = Trim(setting.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    const std::string_view letter =
        equals == std::string_view::npos ? "" : Trim(entry.substr(0, equals));
    const std::string_view directory =
        equals == std::string_view::npos ? "" : Trim(entry.substr(equals + 1));
    if (letter.size() != 1 || !IsAsciiLetter(letter[0]) || directory.empty() ||
        directory.front() != '/' ||
        gMap.drives[static_cast<std::size_t>(AsciiUpper(letter[0]) - 'A')]) {
      setup.ignoredEntries.emplace_back(entry);
      continue;
    }
    gMap.drives[static_cast<std::size_t>(AsciiUpper(letter[0]) - 'A')] =
        Drive{CanonicalDirectory(directory), {}};
    any = true;
  }
  if (!any) {
    setup.usedDefault = !setup.ignoredEntries.empty();
    gMap.drives['C' - 'A'] = Drive{"/", {}};
  }

  // The start drive: the longest mapped directory that holds the start
  // directory, which becomes its current directory.
  const std::string startDirectory =
      workingDirectory.empty() ? std::string() : CanonicalDirectory(workingDirectory);
  std::optional<char> best;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<Drive>& drive = gMap.drives[static_cast<std::size_t>(letter - 'A')];
    if (!drive || !Holds(drive->root, startDirectory) || !IsDirectory(drive->root)) continue;
    if (!best ||
        drive->root.size() > gMap.drives[static_cast<std::size_t>(*best - 'A')]->root.size())
      best = letter;
  }
  if (best) {
    Drive& drive = *gMap.drives[static_cast<std::size_t>(*best - 'A')];
    drive.current = SplitHostPath(std::string_view(startDirectory).substr(drive.root.size()));
    gMap.current = *best;
    return setup;
  }
  // No drive holds the start directory: it gets a free letter of its own,
  // so that VX.CFG and the other files of the start directory stay in reach.
  const bool startExists = !startDirectory.empty() && IsDirectory(startDirectory);
  for (char letter : kLetterOrder) {
    std::optional<Drive>& drive = gMap.drives[static_cast<std::size_t>(letter - 'A')];
    if (startExists && !drive) {
      drive = Drive{startDirectory, {}};
      gMap.current = setup.startDrive = letter;
      return setup;
    }
  }
  // Every letter taken (or no start directory): the first mapped drive.
  for (char letter : kLetterOrder) {
    if (gMap.drives[static_cast<std::size_t>(letter - 'A')]) {
      gMap.current = letter;
      break;
    }
  }
  return setup;
}

DriveSetup ConfigureDrivesFromEnvironment() {
  const char* setting = std::getenv("VX_DRIVES");
  return ConfigureDrives(setting ? setting : "", ProcessWorkingDirectory());
}

char CurrentDrive() { return Map().current; }

std::string DriveRoot(char letter) {
  std::optional<Drive>* slot = Slot(letter);
  return slot && *slot ? (*slot)->root : std::string();
}

int DriveStatus(char letter) {
  std::optional<Drive>* slot = Slot(letter);
  if (!slot || !*slot) return 77;
  return IsDirectory((*slot)->root) ? 0 : 68;
}

std::vector<std::string> DriveDirectory(char letter) {
  std::optional<Drive>* slot = Slot(letter);
  return slot && *slot ? (*slot)->current : std::vector<std::string>();
}

void SetDriveDirectory(char letter, std::vector<std::string> components) {
  std::optional<Drive>* slot = Slot(letter);
  if (slot && *slot) (*slot)->current = std::move(components);
}

HostPath ResolveDosFile(std::string_view dosName, bool wildcards) {
  HostPath result;
  const DosPath path = Parse(dosName, wildcards);
  result.drive = path.drive;
  if ((result.error = path.error)) return result;
  // A file name needs a last component, and "." and ".." name directories.
  if (path.parts.empty() || path.trailingSeparator || path.parts.back() == "." ||
      path.parts.back() == "..") {
    result.error = 64;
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
  result.error = FindEntry(walk.Top(), result.name, hostName, result.found, true);
  if (result.found) result.name = hostName;
  return result;
}

HostPath ResolveDosDirectory(std::string_view dosPath) {
  HostPath result;
  if (dosPath.empty()) {
    result.error = 64;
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

std::string DosFormOfHostName(std::string_view hostName) {
  std::string form;
  for (char32_t c : HostCharacters(hostName)) {
    char code = '_';
    if (c < 0x80) {
      code = static_cast<char>(c);
    } else if (std::optional<std::uint8_t> cp437 = UnicodeToCp437(c)) {
      code = static_cast<char>(*cp437);
    }
    // Characters that would mean something else in a DOS path.
    if (code == '\0' || code == '\\' || code == '/' || code == ':' || code == '*' || code == '?')
      code = '_';
    form += code;
  }
  return form;
}

namespace {

// One FCB field: "*" matches the rest, "?" one character or the end.
bool FieldMatches(std::u32string_view pattern, std::u32string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == U'*') return true;
    if (pattern[i] == U'?') continue;
    if (i >= name.size() || pattern[i] != name[i]) return false;
  }
  return name.size() <= pattern.size();
}

std::pair<std::u32string_view, std::u32string_view> SplitAtLastDot(std::u32string_view text) {
  const std::size_t dot = text.rfind(U'.');
  if (dot == std::u32string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

}  // namespace

bool DosPatternMatches(std::string_view pattern, std::string_view hostName) {
  const std::u32string foldedPattern = Folded(pattern);
  const std::u32string foldedName = Folded(hostName);
  const auto [patternBase, patternExtension] = SplitAtLastDot(foldedPattern);
  const auto [nameBase, nameExtension] = SplitAtLastDot(foldedName);
  return FieldMatches(patternBase, nameBase) && FieldMatches(patternExtension, nameExtension);
}

int ErrorNumberFromHost(int hostError, bool lastComponent) {
  switch (hostError) {
    case 0:
      return 0;
    case ENOENT:
      return lastComponent ? 53 : 76;
    case ENOTDIR:
    case ELOOP:
      return 76;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 75;
    case EROFS:
      return 70;
    case EMFILE:
    case ENFILE:
      return 78;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EIO:
      return 57;
    case ENAMETOOLONG:
    case EILSEQ:
      return 64;
    case EAGAIN:  // a lease or lock held by another process (opening never blocks)
      return 85;
    case ETXTBSY:
    case EBUSY:
      return 86;
    case ENXIO:
    case ENODEV:
      return 68;
    case ENOMEDIUM:
      return 71;
    case EMEDIUMTYPE:
      return 72;
    default:
      return 127;
  }
}

}  // namespace vx
