#include "platform/drive_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/error_numbers.h"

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
// The map as ConfigureDrives made it, every drive at its start directory.
DriveMap gStartMap;
// The start directory, held open from the map's set-up until it is
// forgotten or set up again.
int gStartDirectory = -1;
// Its absolute path when the map was set up, for messages.
std::string gStartPath;

// Holds the directory at `path` (relative to the process's working
// directory) as the start directory, letting go of the one held before.
void HoldStartDirectory(const char* path) {
  const int fd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (gStartDirectory >= 0) close(gStartDirectory);
  gStartDirectory = fd;
}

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

// Why a path is not a directory to use as a drive: the host's error
// (ENOTDIR for anything but a directory), or 0 when it is one.
int DirectoryProblem(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool IsDirectory(const std::string& path) { return DirectoryProblem(path) == 0; }

// The fault of an entry: the entry as written, quoted, and the reason.
std::string EntryFault(std::string_view entry, std::string_view reason) {
  std::string fault = "\"";
  fault += EscapedForTerminal(entry);
  fault += "\": ";
  fault += reason;
  return fault;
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
  buffer.resize(buffer.find('\0'));
  return buffer;
}

}  // namespace

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names) {
  std::string path = root;
  for (const std::string& name : names) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
  }
  return path;
}

namespace {

DriveSetup BuildDriveMap(std::string_view setting, std::string_view workingDirectory) {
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
    const char* why = nullptr;
    if (equals == std::string_view::npos)
      why = "not LETTER=DIRECTORY";
    else if (letter.size() != 1 || !IsAsciiLetter(letter[0]))
      why = "the drive is not one letter A to Z";
    else if (directory.empty() || directory.front() != '/')
      why = "the directory is not absolute";
    else if (gMap.drives[static_cast<std::size_t>(AsciiUpper(letter[0]) - 'A')])
      why = "the drive is given a second time";
    if (why) {
      if (setup.fault.empty()) setup.fault = EntryFault(entry, why);
      setup.ignoredEntries.emplace_back(entry);
      continue;
    }
    const std::string root = CanonicalDirectory(directory);
    // A directory that is not there (a typing error, a disk not mounted)
    // is mapped all the same, as a drive without its unit, but the setting
    // does not work as written: the host's reason says why.
    if (const int missing = DirectoryProblem(root); missing != 0 && setup.fault.empty())
      setup.fault = EntryFault(entry, std::strerror(missing));
    gMap.drives[static_cast<std::size_t>(AsciiUpper(letter[0]) - 'A')] = Drive{root, {}};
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
  gStartPath = startDirectory;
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

}  // namespace

DriveSetup ConfigureDrives(std::string_view setting, std::string_view workingDirectory) {
  HoldStartDirectory(std::string(workingDirectory).c_str());
  DriveSetup setup = BuildDriveMap(setting, workingDirectory);
  gStartMap = gMap;
  return setup;
}

DriveSetup ConfigureDrivesFromEnvironment() {
  const char* setting = std::getenv("VX_DRIVES");
  HoldStartDirectory(".");
  DriveSetup setup = BuildDriveMap(setting ? setting : "", ProcessWorkingDirectory());
  gStartMap = gMap;
  return setup;
}

void ForgetDrives() {
  gMap = gStartMap = DriveMap{};
  gStartPath.clear();
  if (gStartDirectory >= 0) close(gStartDirectory);
  gStartDirectory = -1;
}

int StartDirectory() {
  Map();
  return gStartDirectory;
}

std::string StartDirectoryPath() {
  Map();
  return gStartPath;
}

void RestartDrives() { gMap = gStartMap; }

char CurrentDrive() { return Map().current; }

std::string DriveRoot(char letter) {
  std::optional<Drive>* slot = Slot(letter);
  return slot && *slot ? (*slot)->root : std::string();
}

int DriveStatus(char letter) {
  std::optional<Drive>* slot = Slot(letter);
  if (!slot || !*slot) return kInvalidDrive;
  return IsDirectory((*slot)->root) ? 0 : kDeviceUnavailable;
}

std::vector<std::string> DriveDirectory(char letter) {
  std::optional<Drive>* slot = Slot(letter);
  return slot && *slot ? (*slot)->current : std::vector<std::string>();
}

void SetDriveDirectory(char letter, std::vector<std::string> components) {
  std::optional<Drive>* slot = Slot(letter);
  if (slot && *slot) (*slot)->current = std::move(components);
}

}  // namespace vx
