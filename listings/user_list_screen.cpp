#include "listings/user_list_screen.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listings/list_line.h"
#include "listings/output_options.h"
#include "listings/user_ordering.h"
#include "listings/users_in_order.h"
#include "platform/file_services.h"
#include "platform/key.h"
#include "ui/attributes.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/program_exits.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "userfile/user_file_reader.h"

namespace vx {

namespace {

// The list area inside the frame; row 23 is where a full page stops.
constexpr int kListTop = 3, kListBottom = 22;
constexpr int kPageFull = kListBottom + 1;
constexpr int kListLeft = 3, kListRight = 78;
constexpr int kFooterRow = 24, kFooterLeft = 34, kFooterRight = 42;

constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;

// What tells the two variants apart on screen and at the keys.
struct ListVariant {
  ListOrder order;    // the level is 5 columns wide in natural order, 6 in name order
  bool directionKey;  // the sorted listing also switches F5 off
};
constexpr ListVariant kNaturalList{ListOrder::Natural, false};
constexpr ListVariant kSortedList{ListOrder::Sorted, true};

// The next free list row and the page being filled.
struct ListPosition {
  int row = kListTop;
  int page = 1;
};

void SwitchListKeys(const ListVariant& variant, bool on) {
  SwitchHotKey(HotKey::F3, on);
  SwitchHotKey(HotKey::F4, on);
  if (variant.directionKey) SwitchHotKey(HotKey::F5, on);
}

// " Page " and the number between blanks, always with the whole screen as
// the text window. From page 10 on the last blank falls outside the paint.
void WriteFooter(int page, const ColourScheme& scheme) {
  SetTextWindow();
  SetCursor(kFooterRow, kFooterLeft);
  PrintText(" Page  " + std::to_string(page) + " ", false);
  if (scheme.ColourMode)
    PaintRegion(kFooterRow, kFooterLeft, kFooterRow, kFooterRight, kBrightWhiteOnBlue);
}

void ClearListArea() { ClearRegion(kListTop, kListLeft, kListBottom, kListRight, kBlackOnBlack); }

// The row-1 heading: the three option indicators, then the four titles.
void WriteHeading(const OutputOptions& options, const ColourScheme& scheme) {
  auto put = [](int column, std::string_view text) {
    SetCursor(1, column);
    PrintText(text, false);
  };
  put(4, std::string(1, options.NameOrderOption == "ON" ? kArrowLeft : kArrowRight));
  put(16, options.SortOption == "ON" ? "S" : "N");
  put(17, std::string(1, options.DirectionOption == "ON" ? kArrowUp : kArrowDown));
  put(5, " User Name ");
  put(34, " City/State ");
  put(58, " Level ");
  put(67, " Last Call ");
  const int attr = scheme.ColourMode ? kBrightWhiteOnRed : kBrightWhiteOnBlack;
  PaintRegion(1, 5, 1, 15, attr);
  PaintRegion(1, 34, 1, 45, attr);
  PaintRegion(1, 58, 1, 64, attr);
  PaintRegion(1, 67, 1, 77, attr);
}

void SetUpListScreen(const std::string& fileSpec, const OutputOptions& options,
                     const ColourScheme& scheme) {
  SetColours(colour::BrightWhite, colour::Black);
  DrawBackdrop();
  DrawFrame(2, 2, 23, 79, 3, scheme.ColourMode ? kBrightGreenOnBlack : kBlackOnLightGrey);
  ClearListArea();
  StatusLine(fileSpec, options, scheme);
  WriteHeading(options, scheme);
  WriteFooter(1, scheme);
  SetTextWindow(kListTop, kListBottom);
}

// One user on the current row, from column 5. Teletype output acts on no
// byte, so the line's text lands in the same cells as the name, the
// city/state over its end and the rest written one after the other.
void WriteListLine(ListPosition& at, const UserRecord& record, const ListVariant& variant) {
  SetCursor(at.row, 5);
  PrintText(ListLineText(record, variant.order), false);
  ++at.row;
}

// After each record: a full page waits for a key and starts the next
// page; the end of the records shows the footer, signals and waits. True
// when the operator pressed Esc.
bool PageStep(ListPosition& at, bool last, const ListVariant& variant, const ColourScheme& scheme) {
  if (at.row == kPageFull) {
    WriteFooter(at.page, scheme);
    if (WaitKey() == CharKey(kEsc)) return true;
    // From the first page turn on the options stay as the listing shows them.
    SwitchListKeys(variant, false);
    SetTextWindow(kListTop, kListBottom);
    ClearListArea();
    at.row = kListTop;
    ++at.page;
    return false;
  }
  if (last) {
    WriteFooter(at.page, scheme);
    PlaySignal(2);
    return WaitKey() == CharKey(kEsc);
  }
  return false;
}

void NormalEnd(int handle, const ListVariant& variant) {
  FileClose(handle);
  SetTextWindow();
  DrawBackdrop();
  SetCursor(1, 1);
  SwitchListKeys(variant, true);
}

// The list stays on screen; the footer already reset the text window.
void EscEnd(int handle, const ListVariant& variant) {
  SwitchListKeys(variant, true);
  FileClose(handle);
}

}  // namespace

void DisplayUserList(const std::string& fileSpec, OutputOptions& options, std::string& result,
                     UserRecord& record, const ColourScheme& scheme) {
  if (options.SortOption == "OFF") options.DirectionOption = "OFF";
  result.clear();
  ConfirmOutput(options, fileSpec, result, "", scheme);
  if (result == "YES") {
    result.clear();
    return;
  }
  if (options.SortOption == "ON") {
    DisplaySortedUserList(fileSpec, options, scheme);
    return;
  }

  ListPosition at;
  SetUpListScreen(fileSpec, options, scheme);
  const int handle = OpenUserFile(fileSpec, scheme);
  const std::int64_t count = UserFileRecordCount(handle, scheme);
  for (std::int64_t n = 1; n <= count; ++n) {
    if (n > 1) StepBoundary();
    ReadUserRecord(handle, n, record, scheme);
    // The name order is looked up for every record, so F3 acts from the
    // next record on.
    ApplyNameOrder(record, options);
    if (IsListable(record)) WriteListLine(at, record, kNaturalList);
    if (PageStep(at, n == count, kNaturalList, scheme)) {
      EscEnd(handle, kNaturalList);
      return;
    }
  }
  NormalEnd(handle, kNaturalList);
}

void DisplaySortedUserList(const std::string& fileSpec, const OutputOptions& options,
                           const ColourScheme& scheme) {
  const int handle = OpenUserFile(fileSpec, scheme);
  const std::int64_t count = UserFileRecordCount(handle, scheme);
  const SortedUsers users = LoadSortedUsers(handle, count, options, scheme);

  ListPosition at;
  SetUpListScreen(fileSpec, options, scheme);
  ShownRecord shown;
  bool first = true, escaped = false;
  ForEachUserInOrder(users, ReadSortedUsersAgain(handle, count, scheme),
                     [&](const ListedUser& user, bool last) {
                       if (!first) StepBoundary();
                       first = false;
                       if (user.shown) WriteListLine(at, shown.Of(user), kSortedList);
                       escaped = PageStep(at, last, kSortedList, scheme);
                       return !escaped;
                     });
  if (escaped) {
    EscEnd(handle, kSortedList);
    return;
  }
  NormalEnd(handle, kSortedList);
}

}  // namespace vx
