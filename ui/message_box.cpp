#include "ui/message_box.h"

#include <algorithm>

#include "ui/attributes.h"
#include "ui/screen.h"

namespace vx {

namespace {

struct Band {
  bool open = false;
  int top = 0;
  int bottom = 0;  // the shadow row, or the screen's last row
  ScreenArea frame;
  RegionBuffer cells;
};

Band gBand;

}  // namespace

std::vector<std::string> SplitMessageLines(std::string_view text, int width) {
  std::vector<std::string> lines;
  const long length = static_cast<long>(text.size());
  const long w = std::max(width, 1);
  // Positions count from 1; a position beyond the text holds no blank.
  auto at = [&](long pos) { return text[static_cast<std::size_t>(pos - 1)]; };
  long s = 1;
  for (;;) {
    while (s <= length && at(s) == ' ') ++s;
    long e = s + w;
    while (e <= length && at(e) != ' ' && e > s) --e;
    long next;
    if (e == s && s <= length) {
      // A word longer than the width: cut it there, lose nothing.
      e = s + w;
      next = e;
    } else {
      next = e + 1;
    }
    const long from = std::min(s, length + 1);
    const long to = std::min(e, length + 1);
    lines.emplace_back(text.substr(static_cast<std::size_t>(from - 1),
                                   static_cast<std::size_t>(std::max(to - from, 0L))));
    const bool more = (next == e) ? e <= length : e < length;
    if (!more) break;
    s = next;
  }
  return lines;
}

int MessageBoxLeft(int width) { return 40 - (width + 4) / 2; }
int MessageBoxRight(int width) { return MessageBoxLeft(width) + width + 3; }

int MessageBoxTopThatFits(std::string_view text, int width, int row) {
  // The top frame, the text lines, the bottom frame and the shadow row.
  const int rows = static_cast<int>(SplitMessageLines(text, width).size()) + 3;
  if (row + rows - 1 <= kScreenRows) return row;
  return std::max(kScreenRows - rows + 1, 1);
}

void MessageBox(std::string_view text, int width, const ColourScheme& scheme) {
  if (text.empty()) {
    if (!gBand.open) return;
    RestoreRegion(gBand.top, 1, gBand.bottom, kScreenColumns, gBand.cells);
    gBand = Band{};
    return;
  }

  const int top = CursorRow();
  const std::vector<std::string> lines = SplitMessageLines(text, width);
  const int n = static_cast<int>(lines.size());
  const int left = MessageBoxLeft(width), right = MessageBoxRight(width);
  const int frame = scheme.FrameColour, textColour = scheme.TextColour;

  // Save the full-width rows from the top frame to the shadow row.
  gBand.top = top;
  gBand.bottom = std::min(top + n + 2, kScreenRows);
  gBand.cells = SaveRegion(gBand.top, 1, gBand.bottom, kScreenColumns);
  gBand.open = true;
  gBand.frame = {top, left, std::min(top + n + 1, kScreenRows), right};

  const std::string rule(static_cast<std::size_t>(std::max(width + 2, 0)), static_cast<char>(205));
  const std::string inner(static_cast<std::size_t>(std::max(width + 2, 0)), ' ');
  auto put = [](int row, int col, const std::string& s, int attr) {
    // Every piece is placed with the cursor and written at it, so the
    // teletype colours are never touched. Rows past the screen are dropped.
    if (row > kScreenRows) return;
    SetCursor(row, std::max(col, 1));
    if (col < 1) {
      const std::size_t cut = static_cast<std::size_t>(1 - col);
      if (cut < s.size()) PrintAtCursor(std::string_view(s).substr(cut), attr);
      return;
    }
    PrintAtCursor(std::string_view(s).substr(0, static_cast<std::size_t>(kScreenColumns - col + 1)),
                  attr);
  };

  put(top, left, std::string(1, static_cast<char>(201)) + rule + static_cast<char>(187), frame);
  for (int k = 1; k <= n; ++k) {
    put(top + k, left, std::string(1, static_cast<char>(186)) + inner + static_cast<char>(186),
        frame);
    put(top + k, left + 2, lines[static_cast<std::size_t>(k - 1)], textColour);
  }
  put(top + n + 1, left, std::string(1, static_cast<char>(200)) + rule + static_cast<char>(188),
      frame);

  PaintRegion(top + 1, right + 1, top + n + 1, right + 2, kShadowAttribute);
  PaintRegion(top + n + 2, left + 2, top + n + 2, right + 2, kShadowAttribute);

  SetCursor(std::min(top + n + 1, kScreenRows), std::clamp(left, 1, kScreenColumns));
}

bool MessageBoxOpen() { return gBand.open; }

ScreenArea OpenMessageBoxArea() { return gBand.open ? gBand.frame : ScreenArea{}; }

void ResetMessageBox() { gBand = Band{}; }

}  // namespace vx
