// A text and a width 1..90 from the input: the lines SplitMessageLines
// makes, then the box itself on the cell buffer at a cursor row from the
// input, closed again, which must put back every cell it covered.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cell.h"
#include "ui/colour_scheme.h"
#include "ui/message_box.h"
#include "ui/process_state.h"
#include "ui/screen.h"

namespace vx::fuzz {
namespace {

std::string NonBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

void CheckLines(std::string_view text, int width, const std::vector<std::string>& lines) {
  Check(!lines.empty(), "there is at least one line");
  Check(lines.size() <= text.size() + 1, "at most one line more than characters");
  std::string kept;
  for (const std::string& line : lines) {
    Check(static_cast<int>(line.size()) <= width, "no line is wider than the box");
    Check(line.empty() || line.front() != ' ', "lines lose their leading blanks");
    kept += NonBlanks(line);
  }
  Check(kept == NonBlanks(text), "no non-blank character is lost or reordered");
}

// A screen full of different cells, so that a cell put back wrongly shows.
void FillScreen(std::uint8_t seed) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c)
      Screen().at(r, c) = Cell{static_cast<std::uint8_t>(seed + r * 31 + c),
                               static_cast<std::uint8_t>(seed * 7 + r + c * 3)};
}

}  // namespace
}  // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::ResetProcessState();  // each input starts from a fresh process
  using namespace vx;
  fuzz::Input in(data, size);
  const int width = in.Between(1, 90);
  const int row = in.Between(1, kScreenRows);
  const int column = in.Between(1, kScreenColumns);
  const std::uint8_t seed = in.Byte();
  const bool mono = in.Byte() & 1;
  const std::string text = in.Rest();

  const std::vector<std::string> lines = SplitMessageLines(text, width);
  fuzz::CheckLines(text, width, lines);
  fuzz::Check(SplitMessageLines(text, width) == lines, "the same text splits the same way");
  if (text.empty()) return 0;  // an empty text closes a box rather than opening one

  ColourScheme scheme;
  if (mono) scheme = ColourScheme{1, 112, 112, 15, false};
  fuzz::FillScreen(seed);
  SetCursor(row, column);
  const auto before = Screen().cells;

  MessageBox(text, width, scheme);
  fuzz::Check(MessageBoxOpen(), "the box is open");
  // Only the band from the cursor row to the shadow row changes.
  const int bandBottom = std::min(row + static_cast<int>(lines.size()) + 2, kScreenRows);
  for (int r = 1; r <= kScreenRows; ++r)
    if (r < row || r > bandBottom)
      for (int c = 1; c <= kScreenColumns; ++c)
        fuzz::Check(
            Screen().at(r, c) == before[static_cast<std::size_t>((r - 1) * kScreenColumns + c - 1)],
            "the box changes no cell outside its band");
  fuzz::Check(CursorRow() >= 1 && CursorRow() <= kScreenRows && CursorColumn() >= 1 &&
                  CursorColumn() <= kScreenColumns,
              "the cursor stays on the screen");

  MessageBox("", width, scheme);
  fuzz::Check(!MessageBoxOpen(), "the box is closed");
  fuzz::Check(Screen().cells == before, "closing the box puts back every cell");
  return 0;
}
