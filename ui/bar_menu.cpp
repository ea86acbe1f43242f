/*
 * Lays the entries out into pages once, then loops: paint the page holding the highlight, take a
 * key, move the highlight or leave. The layout lives in pos, whose negative values mark where a
 * page begins and where painting stops. Key handling changes only choice and redraw, which the
 * next pass turns into screen output.
 */
#include "ui/bar_menu.h"

#include "platform/ascii.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace vx {

void BarMenu(const std::vector<std::string>& items, int& choice, int colour) {
  int last = 0;
  // Searched from the end, so empty items between others still count as entries.
  for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i)
    if (!items[static_cast<std::size_t>(i)].empty()) {
      last = i;
      break;
    }
  if (last == 0) {
    choice = 0;
    return;
  }

  SetCursor(std::nullopt, std::nullopt, false);
  const int row = CursorRow();
  const RegionBuffer saved = SaveRegion(row, 1, row, kScreenColumns);

  // Pos(i): the start column of an entry that continues its page, or the
  // negative page number of an entry that starts a page; Pos(last+1) = -2.
  std::vector<int> pos(static_cast<std::size_t>(last + 2), 0);
  int col = 1, page = 1;
  for (int i = 1; i <= last; ++i) {
    const int len = static_cast<int>(items[static_cast<std::size_t>(i)].size());
    pos[i] = (i == 1) ? -1 : col;
    col += len + 2;
    // With 8-character entries the eighth starts at column 71 and would bring col to 81, so it
    // opens page 2 and the next column is 11.
    if (col > 80 && i > 1) {
      ++page;
      pos[i] = -page;
      col = len + 3;
    }
  }
  pos[last + 1] = -2;

  int fg = 0, bg = 0;
  SplitAttribute(colour, fg, bg);
  // Backgrounds go only up to 7, so the bright bit is dropped: 31 (15 on 1) gives 113 (1 on 7).
  const int highlight = MakeAttribute(bg, fg & 7);

  choice = 1;
  bool redraw = false;
  for (;;) {
    // Walks back to the page's first entry; pos[1] is -1, so it stops there at the latest.
    int i = choice;
    while (pos[i] > 0) --i;
    do {
      const int attr = (i == choice) ? highlight : colour;
      if (pos[i] < 0) {
        SetCursor(row, 1);
        if (redraw) {
          ClearToRowEnd(colour);
          redraw = false;
        }
      } else {
        SetCursor(row, pos[i]);
      }
      PrintAtCursor(" " + items[static_cast<std::size_t>(i)] + " ", attr);
      ++i;
    } while (pos[i] >= -1);  // up to the next page's first entry or the end marker

    const Key key = PollKey();
    if (IsExtended(key)) {
      switch (ScanOf(key)) {
        case scan::Home:
          choice = 1;
          redraw = true;
          break;
        case scan::Left:
          if (choice > 1) {
            // Stepping left off a page's first entry changes the page; without clearing, a shorter
            // page would leave old text behind it.
            if (pos[choice] < 0) redraw = true;
            --choice;
          } else {
            choice = last;
            redraw = true;
          }
          break;
        case scan::Right:
          if (choice < last) {
            ++choice;
            if (pos[choice] < 0) redraw = true;
          } else {
            choice = 1;
            redraw = true;
          }
          break;
        case scan::End:
          choice = last;
          redraw = true;
          break;
        default:
          break;
      }
    } else if (key.size() == 1) {
      const int k = static_cast<unsigned char>(key[0]);
      if (k == kEnter) break;
      if (k == kEsc) {
        choice = 0;
        break;
      }
      for (int step = 1; step <= last; ++step) {
        // Starts after the highlight and wraps, trying the current entry last: with 5 entries and
        // choice 4 the order is 5, 1, 2, 3, 4.
        const int j = (choice - 1 + step) % last + 1;
        const std::string& item = items[static_cast<std::size_t>(j)];
        if (!item.empty() && AsciiUpper(item[0]) == AsciiUpper(key[0])) {
          choice = j;
          redraw = true;
          break;
        }
      }
    }
  }

  RestoreRegion(row, 1, row, kScreenColumns, saved);
}

}  // namespace vx
