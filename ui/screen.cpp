/*
 * Keeps the cell buffer that the program draws into, with a flag that tells when it has changed
 * since it was last presented. Two ways of writing share it: positioned drawing, which takes an
 * attribute with each call and leaves the cursor alone, and teletype output, which uses the
 * current colours, advances the cursor and scrolls inside the text window. PutCell checks its
 * position; code that indexes the buffer directly must clip its rectangle first. Writing through
 * the reference from Screen() sets no flag, so such code must call MarkScreenChanged itself.
 */
#include "ui/screen.h"

#include <algorithm>

#include "ui/attributes.h"

namespace vx {

namespace {

struct TeletypeState {
  int foreground = colour::LightGrey;
  int background = colour::Black;
  int windowTop = 1;
  int windowBottom = kScreenRows;
};

ScreenImage gScreen;
TeletypeState gTeletype;
// Starts true so that the first look finds something to present, even before anything is drawn.
bool gDirty = true;

bool OnScreen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenColumns;
}

// Both -1 and 255 mean "keep the colour", so 255 can't be written as an attribute here.
void PutCell(int row, int col, unsigned char ch, int attr) {
  if (!OnScreen(row, col)) return;
  Cell& cell = gScreen.at(row, col);
  cell.ch = ch;
  if (attr != -1 && attr != 255) cell.attr = static_cast<std::uint8_t>(attr);
  gDirty = true;
}

// Writes text along the screen as video memory runs: past column 80 it
// goes on at column 1 of the next row, and stops at the end of the screen.
void WriteLinear(std::string_view text, int attr, int row, int col) {
  // With column 0, for example, the first character is dropped and the second lands in column 1.
  if (row < 1 || col < 1 || col > kScreenColumns) {
    // Off the left or right edge: write only what lands on this row.
    for (std::size_t i = 0; i < text.size(); ++i)
      PutCell(row, col + static_cast<int>(i), static_cast<unsigned char>(text[i]), attr);
    return;
  }
  // Cell number from 0: row 1, column 80 is 79, and the next, 80, gives 80 / 80 + 1 = row 2 and 80
  // % 80 + 1 = column 1.
  long pos = (row - 1) * static_cast<long>(kScreenColumns) + (col - 1);
  for (unsigned char ch : text) {
    if (pos >= kScreenRows * kScreenColumns) break;
    PutCell(static_cast<int>(pos / kScreenColumns) + 1, static_cast<int>(pos % kScreenColumns) + 1,
            ch, attr);
    ++pos;
  }
}

// A rectangle wholly off the screen comes out inverted (rows 26 to 30 become 26 to 25), so the
// callers' loops run zero times.
void ClipRect(int& top, int& left, int& bottom, int& right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenColumns);
}

void ScrollWindowUp() {
  const int top = gTeletype.windowTop, bottom = gTeletype.windowBottom;
  // Goes from the top down, so each row is copied before it is overwritten. In a window of one row
  // nothing is copied and the row is just blanked.
  for (int r = top; r < bottom; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) gScreen.at(r, c) = gScreen.at(r + 1, c);
  const Cell blank{32, static_cast<std::uint8_t>(TeletypeAttribute())};
  for (int c = 1; c <= kScreenColumns; ++c) gScreen.at(bottom, c) = blank;
  gDirty = true;
}

// The teletype's line feed: down one row, scrolling the window when the
// cursor is on its last row.
void NewLine() {
  CursorState& cur = gScreen.cursor;
  cur.column = 1;
  // Only the window's last row scrolls. A cursor below the window steps down without scrolling and
  // stays on row 25 once there.
  if (cur.row == gTeletype.windowBottom)
    ScrollWindowUp();
  else if (cur.row < kScreenRows)
    ++cur.row;
  gDirty = true;
}

}  // namespace

ScreenImage& Screen() { return gScreen; }
bool ScreenDirty() { return gDirty; }
void MarkScreenChanged() { gDirty = true; }
void MarkPresented() { gDirty = false; }

void ResetScreen() {
  gScreen = ScreenImage{};
  gTeletype = TeletypeState{};
  gDirty = true;
}

void PrintAtCursor(std::string_view text, int attr) {
  WriteLinear(text, attr, gScreen.cursor.row, gScreen.cursor.column);
}

void PrintAt(std::string_view text, int attr, int row, int col) {
  WriteLinear(text, attr, row, col);
}

void PrintColumn(const std::vector<std::string>& list, int first, int count, int firstChar,
                 int width, int attr) {
  const int row0 = gScreen.cursor.row, col = gScreen.cursor.column;
  for (int k = 0; k < count; ++k) {
    const int index = first + k;
    std::string slice;
    if (index >= 0 && index < static_cast<int>(list.size())) {
      const std::string& entry = list[index];
      const std::size_t from = static_cast<std::size_t>(std::max(firstChar, 1) - 1);
      // substr throws when it starts beyond the end, so an entry shorter than firstChar is left as
      // an empty slice. With firstChar 3 and width 4, "ABCDEFGH" gives "CDEF".
      if (from < entry.size())
        slice = entry.substr(from, static_cast<std::size_t>(std::max(width, 0)));
    }
    // Pads to the full width, so old characters are overwritten; an index outside the list gives a
    // blank row.
    slice.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    for (int i = 0; i < width; ++i)
      PutCell(row0 + k, col + i, static_cast<unsigned char>(slice[i]), attr);
  }
}

void PaintRegion(int top, int left, int bottom, int right, int attr) {
  ClipRect(top, left, bottom, right);
  if (attr == -1 || attr == 255) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) gScreen.at(r, c).attr = static_cast<std::uint8_t>(attr);
  gDirty = true;
}

// Stores the clipped cells row by row without their position, so RestoreRegion must be given the
// same rectangle to put them back in place.
RegionBuffer SaveRegion(int top, int left, int bottom, int right) {
  RegionBuffer buffer;
  ClipRect(top, left, bottom, right);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) buffer.push_back(gScreen.at(r, c));
  return buffer;
}

void RestoreRegion(int top, int left, int bottom, int right, const RegionBuffer& buffer) {
  ClipRect(top, left, bottom, right);
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      if (i >= buffer.size()) return;
      gScreen.at(r, c) = buffer[i++];
    }
  gDirty = true;
}

// Goes through PutCell, so attribute -1 blanks the characters but keeps their colours.
void ClearRegion(int top, int left, int bottom, int right, int attr) {
  ClipRect(top, left, bottom, right);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) PutCell(r, c, 32, attr);
}

void ClearToRowEnd(int attr) {
  for (int c = gScreen.cursor.column; c <= kScreenColumns; ++c)
    PutCell(gScreen.cursor.row, c, 32, attr);
}

// The corners are not clipped: a frame that reaches off the screen loses the sides that fall
// outside rather than being squeezed in.
void DrawFrame(int top, int left, int bottom, int right, int style, int attr) {
  // top-left, horizontal, top-right, vertical, bottom-left, bottom-right
  static constexpr unsigned char kStyles[4][6] = {{218, 196, 191, 179, 192, 217},
                                                  {201, 205, 187, 186, 200, 188},
                                                  {213, 205, 184, 179, 212, 190},
                                                  {214, 196, 183, 186, 211, 189}};
  unsigned char set[6];
  for (int i = 0; i < 6; ++i)
    set[i] = (style >= 1 && style <= 4) ? kStyles[style - 1][i] : static_cast<unsigned char>(style);
  for (int c = left + 1; c < right; ++c) {
    PutCell(top, c, set[1], attr);
    PutCell(bottom, c, set[1], attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    PutCell(r, left, set[3], attr);
    PutCell(r, right, set[3], attr);
  }
  PutCell(top, left, set[0], attr);
  PutCell(top, right, set[2], attr);
  PutCell(bottom, left, set[4], attr);
  PutCell(bottom, right, set[5], attr);
}

void ShowImageRegion(int top, int left, int bottom, int right, const std::vector<Cell>& image,
                     int offset) {
  ClipRect(top, left, bottom, right);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      // An offset of 80 shows the image one row further on: screen row 1 takes cells 80 to 159.
      // Where the image has no such cell, the screen keeps its own.
      const long index = (r - 1) * static_cast<long>(kScreenColumns) + (c - 1) + offset;
      if (index < 0 || index >= static_cast<long>(image.size())) continue;
      gScreen.at(r, c) = image[static_cast<std::size_t>(index)];
    }
  gDirty = true;
}

void SetCursor(std::optional<int> row, std::optional<int> col, std::optional<bool> visible,
               std::optional<int> start, std::optional<int> stop) {
  CursorState& cur = gScreen.cursor;
  // Clamped so that the cursor always names a real cell; row 0 becomes 1 and row 30 becomes 25.
  if (row) cur.row = std::clamp(*row, 1, kScreenRows);
  if (col) cur.column = std::clamp(*col, 1, kScreenColumns);
  if (visible) cur.visible = *visible;
  if (start) cur.start = *start;
  if (stop) cur.stop = *stop;
  gDirty = true;
}

int CursorRow() { return gScreen.cursor.row; }
int CursorColumn() { return gScreen.cursor.column; }

void SetColours(int foreground, int background) {
  // Foreground runs from 0 to 31, where 16 is the blink bit, and background from 0 to 7; higher
  // bits are dropped.
  gTeletype.foreground = foreground & 31;
  gTeletype.background = background & 7;
}

int TeletypeAttribute() { return MakeAttribute(gTeletype.foreground, gTeletype.background); }

void PrintText(std::string_view text, bool endLine) {
  CursorState& cur = gScreen.cursor;
  const int attr = TeletypeAttribute();
  for (unsigned char ch : text) {
    PutCell(cur.row, cur.column, ch, attr);
    // Wraps as soon as column 80 is filled, so 80 characters from column 1 with endLine move down
    // two lines, not one.
    if (cur.column < kScreenColumns)
      ++cur.column;
    else
      NewLine();
  }
  if (endLine) NewLine();
  gDirty = true;
}

void SetTextWindow(int top, int bottom) {
  top = std::clamp(top, 1, kScreenRows);
  // The bottom is held at or below the top, so the window has at least one row: (10, 5) becomes 10
  // to 10.
  bottom = std::clamp(bottom, top, kScreenRows);
  gTeletype.windowTop = top;
  gTeletype.windowBottom = bottom;
  SetCursor(top, 1);
}

void SetTextWindow() { SetTextWindow(1, kScreenRows); }

void ClearScreen() {
  ClearRegion(gTeletype.windowTop, 1, gTeletype.windowBottom, kScreenColumns, TeletypeAttribute());
  SetCursor(gTeletype.windowTop, 1);
}

int TextWindowTop() { return gTeletype.windowTop; }
int TextWindowBottom() { return gTeletype.windowBottom; }

int ScreenRows() { return kScreenRows; }

int MakeAttribute(int foreground, int background) {
  // Moves the blink bit from 16 to 128: foreground 20 on background 1 gives 128 + 4 + 16 = 148,
  // which SplitAttribute turns back into 20 and 1.
  return (foreground & 16) * 8 + (foreground & 15) + (background & 7) * 16;
}

void SplitAttribute(int attr, int& foreground, int& background) {
  foreground = (attr & 15) + (attr & 128) / 8;
  background = (attr & 112) / 16;
}

void MouseReset() {}
void MouseShow() {}
void MouseHide() {}
void MouseLimit(int, int, int, int) {}

std::string ScreenText(int row, int col, int len) {
  std::string out;
  // Cells off the screen read as blanks, so the result is len characters long wherever it starts.
  for (int c = col; c < col + len; ++c)
    out.push_back(OnScreen(row, c) ? static_cast<char>(gScreen.at(row, c).ch) : ' ');
  return out;
}

int ScreenAttr(int row, int col) { return OnScreen(row, col) ? gScreen.at(row, col).attr : -1; }

}  // namespace vx
