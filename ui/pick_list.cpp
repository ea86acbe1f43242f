#include "ui/pick_list.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "ui/attributes.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace vx {

namespace {

constexpr char kCornerTopLeft = static_cast<char>(201), kCornerTopRight = static_cast<char>(187),
               kCornerBottomLeft = static_cast<char>(200),
               kCornerBottomRight = static_cast<char>(188), kRule = static_cast<char>(205),
               kSide = static_cast<char>(186), kArrowUp = 24, kArrowDown = 25,
               kTrack = static_cast<char>(178), kThumb = 8;

// The frame colours swapped: FrameColour = 16 x b + f gives 16 x (f AND 7) + b.
int ScrollColour(int frameColour) {
  const int f = frameColour & 15, b = (frameColour >> 4) & 15;
  return 16 * (f & 7) + b;
}

// Everything fixed when the list opens, and the working state of one call.
struct List {
  const std::vector<std::string>& items;
  const ColourScheme& scheme;
  int last = 0;  // the entry count
  int maxLen = 0;
  int row = 0;    // frame top row (R)
  int col = 0;    // left frame column (C)
  int top = 0;    // first entry row
  int bot = 0;    // last entry row
  int right = 0;  // right frame or scroll column
  int visible = 0;
  bool scrollBar = false;
  int scrollColour = 0;
  int first = 0;     // entries above the window
  int barRow = 0;    // 0: no bar drawn yet
  int thumbRow = 0;  // 0: no thumb drawn yet

  // An entry cut to MaxLen and padded with blanks to `width`.
  std::string Entry(int index, int width) const {
    std::string text =
        items[static_cast<std::size_t>(index)].substr(0, static_cast<std::size_t>(maxLen));
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
  }

  void DrawBox() const {
    const std::string rule(static_cast<std::size_t>(maxLen + 2), kRule);
    PrintAt(std::string(1, kCornerTopLeft) + rule + kCornerTopRight, scheme.FrameColour, row, col);
    for (int k = 1; k <= visible; ++k) {
      const int r = top + k - 1;
      PrintAt(std::string(1, kSide) + ' ', scheme.FrameColour, r, col);
      PrintAt(Entry(first + k, maxLen + 1), scheme.TextColour, r, col + 2);
      if (scrollBar) {
        const char mark = (r == top) ? kArrowUp : (r == bot) ? kArrowDown : kTrack;
        PrintAt(std::string(1, mark), scrollColour, r, right);
      } else {
        PrintAt(std::string(1, kSide), scheme.FrameColour, r, right);
      }
    }
    PrintAt(std::string(1, kCornerBottomLeft) + rule + kCornerBottomRight, scheme.FrameColour,
            bot + 1, col);
    PaintRegion(top, right + 1, bot + 1, right + 2, kShadowAttribute);
    PaintRegion(bot + 2, col + 2, bot + 2, right + 2, kShadowAttribute);
  }

  // The entry texts of the window; the attributes on screen stay.
  void RedrawTexts(int choice) {
    if (choice <= first) first = choice - 1;
    std::vector<std::string> texts(static_cast<std::size_t>(last + 1));
    for (int i = 1; i <= last; ++i) texts[static_cast<std::size_t>(i)] = Entry(i, maxLen);
    SetCursor(top, col + 2);
    PrintColumn(texts, first + 1, visible, 1, maxLen, -1);
  }

  void DrawHighlight(int choice) {
    const int h = top + choice - first - 1;
    if (barRow != 0 && barRow != h)
      PaintRegion(barRow, col + 1, barRow, col + maxLen + 2, scheme.TextColour);
    PaintRegion(h, col + 1, h, col + maxLen + 2, scheme.HighlightColour);
    barRow = h;

    // The thumb needs a row between the two arrows.
    if (scrollBar && visible >= 3) {
      const int t = static_cast<int>(std::floor(static_cast<double>(visible - 3) * choice /
                                                static_cast<double>(last - 1))) +
                    top + 1;
      if (t != thumbRow) {
        if (thumbRow != 0) {
          SetCursor(thumbRow, right);
          PrintAtCursor(std::string(1, kTrack), scrollColour);
        }
        SetCursor(t, right);
        PrintAtCursor(std::string(1, kThumb), scheme.FrameColour);
        thumbRow = t;
      }
    }
    SetCursor(h, col + 2);
  }

  // The next entry after `choice`, cyclically, that starts with the key in
  // either case; `choice` itself is tried last. 0 when none does.
  int Search(int choice, int key) const {
    for (int step = 1; step <= last; ++step) {
      const int j = (choice - 1 + step) % last + 1;
      const std::string& item = items[static_cast<std::size_t>(j)];
      if (item.empty()) continue;
      if (AsciiUpper(item[0]) == AsciiUpper(static_cast<char>(key))) return j;
    }
    return 0;
  }
};

}  // namespace

void PickList(const std::vector<std::string>& items, int& choice, int maxLen, int& boxBottom,
              std::string& exitKey, const ColourScheme& scheme) {
  List list{items, scheme};
  for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i)
    if (!items[static_cast<std::size_t>(i)].empty()) {
      list.last = i;
      break;
    }
  // A list without entries has nothing to choose: it returns at once as
  // if Esc had been pressed, with no entry chosen and the screen untouched.
  if (list.last == 0) {
    choice = 0;
    exitKey = CharKey(kEsc);
    SetCursor(std::nullopt, std::nullopt, true);
    return;
  }

  MouseLimit(1, 1, ScreenRows(), kScreenColumns);
  if (boxBottom == 0 || boxBottom > ScreenRows() - 1) boxBottom = ScreenRows() - 1;

  list.maxLen = std::max(maxLen, 0);
  list.row = CursorRow();
  list.col = CursorColumn();
  list.top = list.row + 1;
  list.right = list.col + list.maxLen + 3;
  if (list.top + list.last - 1 < boxBottom) {
    list.bot = list.top + list.last - 1;
  } else {
    // A box bottom at or above the first entry row still leaves one row.
    list.bot = std::max(boxBottom - 1, list.top);
    list.scrollBar = true;
  }
  list.visible = list.bot - list.top + 1;
  list.scrollColour = ScrollColour(scheme.FrameColour);
  const int savedBottom = list.bot + 2, savedRight = list.right + 2;
  const RegionBuffer saved = SaveRegion(list.row, list.col, savedBottom, savedRight);

  if (choice <= 0 || choice > list.last) choice = 1;
  list.first = choice > list.visible ? choice - list.visible : 0;

  MouseHide();
  list.DrawBox();
  MouseShow();
  list.DrawHighlight(choice);

  for (;;) {
    const Key key = PollKey();
    if (IsExtended(key)) {
      const int barOffset = choice - list.first;  // the bar's place in the window
      switch (ScanOf(key)) {
        case scan::Up:
          if (choice > 1) {
            if (barOffset == 1) --list.first;
            --choice;
          } else if (!list.scrollBar) {
            choice = list.last;
          }
          list.RedrawTexts(choice);
          break;
        case scan::Down:
          if (choice < list.last) {
            if (barOffset == list.visible) ++list.first;
            ++choice;
          } else if (!list.scrollBar) {
            choice = 1;
          }
          list.RedrawTexts(choice);
          break;
        case scan::PgUp:
          if (list.first > 0) {
            list.first = std::max(list.first - list.visible, 0);
            choice = list.first + barOffset;
            list.RedrawTexts(choice);
          }
          break;
        case scan::PgDn:
          if (list.first + 2 * list.visible < list.last)
            list.first += list.visible;
          else
            list.first = list.last - list.visible;
          choice = list.first + barOffset;
          list.RedrawTexts(choice);
          break;
        case scan::Home:
          choice = 1;
          list.first = 0;
          list.RedrawTexts(choice);
          break;
        case scan::End:
          choice = list.last;
          list.first = list.last - list.visible;
          list.RedrawTexts(choice);
          break;
        default:
          break;
      }
      list.DrawHighlight(choice);
      continue;
    }
    if (key.size() != 1) continue;
    const int k = static_cast<unsigned char>(key[0]);
    if (k == kEnter || k == kEsc) {
      RestoreRegion(list.row, list.col, savedBottom, savedRight, saved);
      SetCursor(std::nullopt, std::nullopt, true);
      exitKey = key;
      return;
    }
    if (k < 33 || k > 122) continue;
    if (const int found = list.Search(choice, k)) {
      choice = found;
      if (choice > list.first + list.visible) {
        list.first = choice - list.visible;
        list.RedrawTexts(choice);
      } else if (choice <= list.first) {
        list.first = choice - 1;
        list.RedrawTexts(choice);
      }
    }
    list.DrawHighlight(choice);
  }
}

}  // namespace vx
