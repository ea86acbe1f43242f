// The text file viewer. The window's lines are read through the file
// services a line at a time, each from the position recorded for it, so
// only the visible lines are ever held.
//
// Line ends: the viewer finds them itself rather than through
// FileReadLine, reading the line in pieces of the 82-byte read buffer with
// FileRead and joining them. A line ends at CR LF, at a CR alone or at an
// LF alone, and the next line's start is recorded from the bytes really
// taken, its end included. FileReadLine only knows CR and always skips the
// byte after it, so a file with LF line ends would read as one long line
// and recorded starts that assume two end bytes would be off by one a line
// when moving back; counting the end bytes keeps every file right. As
// FileReadLine does, a Ctrl-Z that is the file's last byte is no text.
#include "ui/file_viewer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_services.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace vx {

namespace {

constexpr std::size_t kReadBuffer = 82;
// Lines after number 16 383 are never shown: LineStart has room for the
// start of line 16 384 and no more.
constexpr int kLineLimit = 16384;
constexpr auto kLongestLine = static_cast<std::size_t>(kLongestViewedLine);

// The working state of one call. Slots and LineStart count from 1, as the
// lines do (element 0 is unused).
struct View {
  int handle = -1;
  std::int64_t dataEnd = 0;   // the file's length less a final Ctrl-Z
  std::int64_t position = 0;  // 0-based, where the last line read ended
  std::vector<std::string> slots;
  std::vector<std::int64_t> lineStart;  // 1-based byte positions
  int next = 1;
  int longest = 0;

  bool AtEnd() const { return position >= dataEnd; }
};

// The line as shown: tabs to the next multiple of 8 columns, cut at the
// longest line the viewer holds.
std::string ExpandTabs(std::string_view raw) {
  std::string out;
  for (char ch : raw) {
    if (out.size() >= kLongestLine) break;
    if (ch == '\t')
      out.append(8 - out.size() % 8, ' ');
    else
      out.push_back(ch);
  }
  if (out.size() > kLongestLine) out.resize(kLongestLine);
  return out;
}

// Reads the line that starts at 0-based offset `from`: its text without
// the end (no more of it than the viewer can show), and in `taken` the
// bytes it covers, its end included. False when nothing is left to read
// there or the file cannot be read.
bool ReadRawLine(View& view, std::int64_t from, std::string& text, std::int64_t& taken) {
  text.clear();
  taken = 0;
  if (from >= view.dataEnd) return false;
  FileSeek(view.handle, from);
  if (FileErrorNumber != 0) return false;
  std::int64_t pos = from;
  std::string piece;
  while (pos < view.dataEnd) {
    piece.assign(static_cast<std::size_t>(std::min<std::int64_t>(
                     static_cast<std::int64_t>(kReadBuffer), view.dataEnd - pos)),
                 '\0');
    FileRead(view.handle, piece);
    if (FileErrorNumber != 0) return false;
    const std::size_t end = piece.find_first_of("\r\n");
    // Bytes past the longest line shown are counted but not kept.
    const std::size_t room = text.size() < kLongestLine ? kLongestLine - text.size() : 0;
    if (end == std::string::npos) {
      text.append(piece, 0, std::min(room, piece.size()));
      pos += static_cast<std::int64_t>(piece.size());
      continue;
    }
    text.append(piece, 0, std::min(room, end));
    pos += static_cast<std::int64_t>(end) + 1;
    if (piece[end] == '\r' && pos < view.dataEnd) {
      // A CR takes the LF after it along; that LF may open the next piece.
      char after = 0;
      if (end + 1 < piece.size()) {
        after = piece[end + 1];
      } else {
        std::string one(1, '\0');
        FileRead(view.handle, one);
        if (FileErrorNumber != 0) return false;
        after = one[0];
      }
      if (after == '\n') ++pos;
    }
    break;
  }
  taken = pos - from;
  return true;
}

// Reads line n (its start recorded) into slot k: records where line n + 1
// starts, expands the tabs and updates Longest.
bool ReadLineInto(View& view, int n, int k) {
  std::string raw;
  std::int64_t taken = 0;
  if (!ReadRawLine(view, view.lineStart[static_cast<std::size_t>(n)] - 1, raw, taken)) {
    view.slots[static_cast<std::size_t>(k)].clear();
    view.position = view.dataEnd;
    return false;
  }
  const std::int64_t start = view.lineStart[static_cast<std::size_t>(n)];
  if (n + 1 <= kLineLimit) view.lineStart[static_cast<std::size_t>(n + 1)] = start + taken;
  view.position = start - 1 + taken;
  std::string& slot = view.slots[static_cast<std::size_t>(k)];
  slot = ExpandTabs(raw);
  view.longest = std::max(view.longest, static_cast<int>(slot.size()));
  return true;
}

// Lines first, first + 1, ... into slots 1, 2, ... up to `height`, stopping
// at the end of the file.
void ReadPage(View& view, int first, int height) {
  for (int k = 1; k <= height; ++k) {
    if (!ReadLineInto(view, first + k - 1, k) || view.AtEnd()) break;
  }
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void PutChar(unsigned char ch, int attr, int row, int col) {
  PrintAt(std::string(1, static_cast<char>(ch)), attr, row, col);
}

}  // namespace

void FileViewer(std::string& fileName, int width, int height, int colour) {
  // The name is capitalised on entry, and the file opened by that name.
  FileViewer(fileName, width, height, colour,
             [&fileName] { return FileOpen(fileName, FileAccess::Read); });
}

void FileViewer(std::string& fileName, int width, int height, int colour,
                const std::function<int()>& open) {
  fileName = AsciiUpper(Trimmed(fileName));
  const int r0 = CursorRow(), c0 = CursorColumn();
  int foreground = 0, background = 0;
  SplitAttribute(colour, foreground, background);
  const int inverse = MakeAttribute(background, foreground);
  const int barCol = c0 + width + 1, bottomRow = r0 + height + 1;

  // Opening: the covered area saved and cleared, the frame and the bars.
  SetCursor(std::nullopt, std::nullopt, false);
  const RegionBuffer saved = SaveRegion(r0, c0, bottomRow, barCol);
  ClearRegion(r0, c0, bottomRow, barCol, colour);

  std::string top = "\xC9";
  top.append(static_cast<std::size_t>(std::max(width, 0)), '\xCD');
  top += '\xBB';
  const int nameLength = static_cast<int>(fileName.size());
  if (nameLength < width - 4) {
    const int at = (width + 2 - nameLength - 4) / 2;  // 1-based character position
    top.replace(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(nameLength + 4),
                "[ " + fileName + " ]");
  }
  SetCursor(r0, c0);
  PrintAtCursor(top, colour);

  for (int k = 1; k <= height; ++k) {
    const int row = r0 + k;
    PutChar(186, colour, row, c0);
    if (height > 2) {
      const unsigned char bar = k == 1 ? 24 : k == height ? 25 : k == 2 ? 4 : 177;
      PutChar(bar, inverse, row, barCol);
    } else {
      PutChar(186, colour, row, barCol);
    }
  }
  const std::string bottom = std::string("\xC8\x1B\x04") +
                             std::string(static_cast<std::size_t>(std::max(width - 3, 0)), '\xB1') +
                             "\x1A\xBC";
  SetCursor(bottomRow, c0);
  PrintAtCursor(bottom, colour);
  PaintRegion(bottomRow, c0 + 1, bottomRow, c0 + width, inverse);

  View view;
  view.handle = open();
  if (view.handle < 0 || FileErrorNumber != 0) return;  // the frame stays for the caller

  view.dataEnd = FileSize(view.handle);
  if (view.dataEnd > 0) {
    // A final Ctrl-Z marks the end of a DOS text file; it is not shown.
    std::string last(1, '\0');
    FileSeek(view.handle, view.dataEnd - 1);
    FileRead(view.handle, last);
    if (FileErrorNumber == 0 && last[0] == 26) --view.dataEnd;
  }
  view.slots.assign(static_cast<std::size_t>(height + 1), std::string());
  view.lineStart.assign(kLineLimit + 1, 0);
  view.lineStart[1] = 1;

  // The first screenful; Next ends one past the last line attempted.
  int k = 1;
  bool failed = false;
  while (k <= height && !failed) {
    failed = !ReadLineInto(view, k, k);
    ++k;
  }
  view.next = k;
  const std::int64_t fileLength = FileSize(view.handle);

  int shift = 1;
  int markH = 0, markV = 0, markShift = 1;  // the frame drew both markers for Shift 1
  for (;;) {
    SetCursor(r0 + 1, c0 + 1);
    PrintColumn(view.slots, 1, height, shift, width, colour);

    // Only two-character keys and Esc count; other characters are ignored.
    Key key = PollKey();
    while (!IsExtended(key) && key != CharKey(kEsc)) key = PollKey();

    switch (ScanOf(key)) {
      case scan::Down:
        if (view.next < kLineLimit && !view.AtEnd()) {
          std::rotate(view.slots.begin() + 1, view.slots.begin() + 2, view.slots.end());
          ReadLineInto(view, view.next, height);
          ++view.next;
        }
        break;
      case scan::PgDn:
        if (!view.AtEnd()) {
          int filled = 0;
          for (int slot = 1; slot <= height && view.next < kLineLimit && !view.AtEnd(); ++slot) {
            ReadLineInto(view, view.next, slot);
            ++view.next;
            ++filled;
          }
          // The last page always ends with the last line and is full; so
          // is the page that the line limit stopped short.
          if (view.AtEnd() || filled < height) {
            view.next -= height;
            ReadPage(view, view.next, height);
            view.next += height;
          }
        }
        break;
      case scan::Up:
        if (view.next - height > 1) {
          --view.next;
          std::rotate(view.slots.begin() + 1, view.slots.end() - 1, view.slots.end());
          ReadLineInto(view, view.next - height, 1);
        }
        break;
      case scan::PgUp:
        view.next -= height;
        if (view.next - height < 1) view.next = height + 1;
        ReadPage(view, view.next - height, height);
        break;
      case scan::Home:
        view.next = height + 1;
        ReadPage(view, 1, height);
        shift = 1;
        break;
      case scan::Left:
        if (shift > 1) --shift;
        break;
      case scan::Right:
        if (shift <= view.longest) ++shift;
        break;
      case scan::CtrlLeft:
        shift = 1;
        break;
      default:
        break;
    }

    // The markers, each where its bar says the window is.
    if (shift != markShift) {
      if (shift < view.longest) {
        const int h =
            static_cast<int>(static_cast<std::int64_t>(shift) * (width - 2) / view.longest);
        PutChar(177, inverse, bottomRow, c0 + 2 + markH);
        PutChar(4, inverse, bottomRow, c0 + 2 + h);
        markH = h;
      }
      markShift = shift;
    }
    if (view.next > height && height > 2 && fileLength > 0) {
      const std::int64_t topStart = view.lineStart[static_cast<std::size_t>(view.next - height)];
      // Kept between the arrows even for a file of a few bytes.
      const int v = static_cast<int>(
          std::min<std::int64_t>(topStart * (height - 2) / fileLength, height - 3));
      if (v != markV) {
        PutChar(177, inverse, r0 + 2 + markV, barCol);
        PutChar(4, inverse, r0 + 2 + v, barCol);
        markV = v;
      }
    }

    if (key == CharKey(kEsc)) {
      RestoreRegion(r0, c0, bottomRow, barCol, saved);
      FileClose(view.handle);
      return;
    }
  }
}

}  // namespace vx
