#include "shell/help_aids.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "listings/output_options.h"
#include "platform/build_info.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/file_services.h"
#include "ui/attributes.h"
#include "ui/file_viewer.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/timing.h"
#include "userfile/user_file_reader.h"

namespace vx {

namespace {

constexpr int kHeaderBytes = 7;

// The cursor as it was, shape and visibility included: the viewer hides it
// and the interrupted code relies on finding it as it left it.
void PutCursorBack(const CursorState& cursor) {
  SetCursor(cursor.row, cursor.column, cursor.visible, cursor.start, cursor.stop);
}

std::string Glyph(bool on, unsigned char whenOn, unsigned char otherwise) {
  return std::string{' ', static_cast<char>(on ? whenOn : otherwise), ' '};
}

// The folder of the running program's file, symbolic links resolved; ""
// when the system does not say.
std::string ProgramFolder() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return "";
  buffer.resize(static_cast<std::size_t>(length));
  return std::filesystem::path(buffer).parent_path().string();
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder below `root` as its host names; false when root does not hold
// it. Both are canonical absolute paths.
bool NamesBelow(const std::string& root, const std::string& folder,
                std::vector<std::string>& names) {
  const std::filesystem::path relative = std::filesystem::path(folder).lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return false;
  names.clear();
  for (const std::filesystem::path& part : relative)
    if (part != ".") names.push_back(part.string());
  return true;
}

std::string AsciiUpper(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::string InstalledDataFolder() {
  const char* setting = std::getenv("VX_DATA_DIR");
  if (setting && *setting) return setting;
  const std::string programs = ProgramFolder();
  if (!programs.empty()) {
    // The program's folder has its links resolved, so ".." may go lexically.
    const std::string beside =
        (std::filesystem::path(programs) / kDataFolderFromPrograms).lexically_normal().string();
    if (IsDirectory(beside)) return beside;
  }
  return kInstalledDataFolder;
}

std::string HelpFileName(std::string_view name) {
  const std::string bare(name);
  if (FileExists(bare)) return bare;

  std::error_code failed;
  const std::string folder = std::filesystem::canonical(InstalledDataFolder(), failed).string();
  const std::string hostFile = folder + "/" + bare;
  struct stat st;
  if (failed || stat(hostFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return bare;

  // The drive that reaches the folder most directly.
  char drive = 0;
  std::size_t rootLength = 0;
  std::vector<std::string> below, names;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = DriveRoot(letter);
    if (root.empty() || DriveStatus(letter) != 0 || !NamesBelow(root, folder, names)) continue;
    if (drive == 0 || root.size() > rootLength) {
      drive = letter;
      rootLength = root.size();
      below = names;
    }
  }
  if (drive == 0) return bare;
  std::string dosName = {drive, ':', '\\'};
  for (const std::string& part : below) dosName += AsciiUpper(DosFormOfHostName(part)) + "\\";
  dosName += AsciiUpper(bare);

  // The path must lead to this very file (a caseless match could find a
  // namesake), and the file services must take it (a DOS name is short).
  const HostPath resolved = ResolveDosFile(dosName);
  if (resolved.error || !resolved.found || !SameFile(resolved.HostName(), hostFile)) return bare;
  const int handle = FileOpen(dosName, FileAccess::Read);
  if (FileErrorNumber != 0) return bare;
  FileClose(handle);
  return dosName;
}

void LoadHelpImage(std::vector<Cell>& image) {
  image.assign(kHelpImageBytes / 2, Cell{0, 0});
  const int handle = FileOpen(HelpFileName(kHelpImageFileName), FileAccess::Read);
  if (FileErrorNumber != 0) return;

  std::string header(kHeaderBytes, '\0');
  FileRead(handle, header);
  int error = FileErrorNumber;
  if (error == 0) {
    const int length = static_cast<unsigned char>(header[5]) | static_cast<unsigned char>(header[6])
                                                                   << 8;
    const std::int64_t size = FileSize(handle);
    error = FileErrorNumber;
    // A length beyond the buffer is cut to it; a file that ends early
    // leaves the rest of the buffer as it was, black.
    const std::int64_t count = std::min<std::int64_t>(
        {length, kHelpImageBytes, std::max<std::int64_t>(size - kHeaderBytes, 0)});
    if (error == 0 && count > 0) {
      std::string data(static_cast<std::size_t>(count), '\0');
      FileRead(handle, data);
      error = FileErrorNumber;
      for (std::size_t i = 0; error == 0 && i < data.size(); ++i) {
        Cell& cell = image[i / 2];
        (i % 2 == 0 ? cell.ch : cell.attr) = static_cast<std::uint8_t>(data[i]);
      }
    }
  }
  FileClose(handle);
  FileErrorNumber = error;  // the load's outcome; the close takes nothing from it
}

void ExplodeImage(int top, int left, int bottom, int right, const std::vector<Cell>& image,
                  int offset) {
  const int midRow = (bottom - top + 1) / 2 + top - 1;
  const int midCol = (right - left + 1) / 2 + left - 1;
  const float ratio = static_cast<float>(midCol - left + 1) / static_cast<float>(midRow - top + 1);
  for (int r = midRow; r >= top; --r) {
    // Rounded to the nearest, halves to the even neighbour.
    const int c = static_cast<int>(std::nearbyint(static_cast<float>(r) * ratio));
    ShowImageRegion(r, c, 2 * midRow - r, 2 * midCol - c, image, offset);
    WaitTicks(1);
  }
  ShowImageRegion(top, left, bottom, right, image, offset);
}

void ShowHelpScreen(OutputOptions& options, const std::string& userFileSpec,
                    const ColourScheme& scheme) {
  NormaliseOptions(options);
  SwitchOptionKeys(false);
  const CursorState cursor = Screen().cursor;
  const RegionBuffer saved = SaveRegion(1, 1, kScreenRows, kScreenColumns);
  std::vector<Cell> image;
  LoadHelpImage(image);
  if (FileErrorNumber != 0) FileErrorStop(scheme);

  ExplodeImage(1, 1, kScreenRows, kScreenColumns, image, 0);
  SetCursor(23, 11);
  PrintAtCursor(" " + userFileSpec + " ", kBlackOnGreen);
  SetCursor(23, 64);
  PrintAtCursor(Glyph(options.NameOrderOption == "ON", 27, 26), kBlackOnGreen);
  SetCursor(23, 70);
  PrintAtCursor(options.SortOption == "ON" ? " S " : " N ", kBlackOnGreen);
  SetCursor(23, 76);
  PrintAtCursor(Glyph(options.DirectionOption == "ON", 24, 25), kBlackOnGreen);

  // A key typed while the picture opened is thrown away; the next one
  // only ends the wait.
  ReadKey();
  PollKey();
  FlushKeys();

  RestoreRegion(1, 1, kScreenRows, kScreenColumns, saved);
  PutCursorBack(cursor);
  SwitchOptionKeys(true);
}

void ShowHelpText(const ColourScheme& scheme) {
  const CursorState cursor = Screen().cursor;
  SwitchOptionKeys(false);
  const RegionBuffer saved = SaveRegion(1, 1, kScreenRows, kScreenColumns);

  std::string hint = kHelpTextHint;
  hint.resize(79, ' ');
  SetCursor(25, 1);
  PrintText(hint, false);

  SetCursor(4, 4);
  std::string name = HelpFileName(kHelpTextFileName);
  FileViewer(name, 72, 15, scheme.ColourMode ? kBrightWhiteOnBrown : kBlackOnLightGrey);

  RestoreRegion(1, 1, kScreenRows, kScreenColumns, saved);
  SwitchOptionKeys(true);
  PutCursorBack(cursor);
}

}  // namespace vx
