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

int OpenHelpFile(std::string_view name) {
  if (FileExists(StartFile{name})) return FileOpen(StartFile{name}, FileAccess::Read);
  const std::string installed = InstalledDataFolder() + "/" + std::string(name);
  return FileOpen(HostFile{installed}, FileAccess::Read);
}

void LoadHelpImage(std::vector<Cell>& image) {
  image.assign(kHelpImageBytes / 2, Cell{0, 0});
  const int handle = OpenHelpFile(kHelpImageFileName);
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
  std::string name = kHelpTextFileName;
  FileViewer(name, 72, 15, scheme.ColourMode ? kBrightWhiteOnBrown : kBlackOnLightGrey,
             [] { return OpenHelpFile(kHelpTextFileName); });

  RestoreRegion(1, 1, kScreenRows, kScreenColumns, saved);
  SwitchOptionKeys(true);
  PutCursorBack(cursor);
}

}  // namespace vx
