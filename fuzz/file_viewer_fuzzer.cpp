// Any bytes as a text file in the fuzz drive, shown by the file viewer in a
// window whose place, size and colour come from the input, moved about
// with a few scripted keys from the input and closed with Esc: no cell
// outside the window ever changes, Esc puts back what the window covered,
// and the viewer reads exactly the keys it was given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/cell.h"
#include "platform/file_services.h"
#include "platform/key.h"
#include "ui/file_viewer.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/process_state.h"
#include "ui/screen.h"

namespace vx::fuzz {
namespace {

// The viewer's keys, and two that it ignores.
const std::array<Key, 11> kKeys = {
    ExtendedKey(scan::Down),
    ExtendedKey(scan::PgDn),
    ExtendedKey(scan::Up),
    ExtendedKey(scan::PgUp),
    ExtendedKey(scan::Home),
    ExtendedKey(scan::Left),
    ExtendedKey(scan::Right),
    ExtendedKey(scan::CtrlLeft),
    ExtendedKey(scan::End),
    ExtendedKey(scan::F1),
    CharKey('x'),
};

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
  using fuzz::Check;
  fuzz::Input in(data, size);
  // The text area and the window around it (frame and bars) on the screen.
  int width = in.Between(3, kScreenColumns - 2);
  int height = in.Between(1, kScreenRows - 2);
  const int top = in.Between(1, kScreenRows - height - 1);
  const int left = in.Between(1, kScreenColumns - width - 1);
  const int bottom = top + height + 1, right = left + width + 1;
  int colour = in.Byte();
  const std::uint8_t seed = in.Byte();
  const int keyCount = in.Byte() % 24;

  fuzz::FuzzDrive();
  fuzz::TestPlatform platform;
  for (int i = 0; i < keyCount; ++i)
    platform.terminal.Type(fuzz::kKeys[in.Byte() % fuzz::kKeys.size()]);
  platform.terminal.Type(CharKey(kEsc));
  fuzz::WriteDriveFile("VIEW.TXT", in.Rest());

  fuzz::FillScreen(seed);
  SetCursor(top, left);
  const auto before = Screen().cells;

  std::string name = " view.txt ";
  try {
    FileViewer(name, width, height, colour);
  } catch (const ScriptExhausted&) {
    fuzz::Fail("the viewer waits for a key after Esc");
  }
  Check(platform.terminal.ScriptEmpty(), "the viewer reads every key up to Esc");
  Check(name == "VIEW.TXT", "the file name is trimmed and capitalised");

  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) {
      const bool inside = r >= top && r <= bottom && c >= left && c <= right;
      const bool same =
          Screen().at(r, c) == before[static_cast<std::size_t>((r - 1) * kScreenColumns + c - 1)];
      if (!inside) Check(same, "no cell outside the window changes");
      Check(same, "Esc puts back what the window covered");
    }

  // Handles are given out lowest first from 5: with the viewer's file
  // closed, nothing is open and the next file gets 5 again.
  const int probe = FileOpen("VIEW.TXT", FileAccess::Read);
  Check(FileErrorNumber == 0 && probe == 5, "the viewer closes its file");
  FileClose(probe);
  return 0;
}
