// Any bytes as VX172B.001 in the fuzz drive: LoadHelpImage fills exactly
// the cells its header's length and the file's size allow, leaves the rest
// black, never writes past the image buffer (AddressSanitizer watches it),
// and closes the file; the image then shows on the whole screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cell.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "shell/help_aids.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/process_state.h"
#include "ui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::ResetProcessState();  // each input starts from a fresh process
  using namespace vx;
  using fuzz::Check;
  constexpr std::size_t kHeader = 7;
  fuzz::FuzzDrive();
  fuzz::WriteDriveFile(kHelpImageFileName, std::string(reinterpret_cast<const char*>(data), size));

  // Left-over cells, fewer than the image's, which the load must replace;
  // so the new buffer is allocated at its exact size and a write past it
  // is caught.
  std::vector<Cell> image(size % 2000, Cell{0xAA, 0x55});
  LoadHelpImage(image);
  const int error = FileErrorNumber;
  Check(image.size() == static_cast<std::size_t>(kHelpImageBytes / 2),
        "the image is 2008 cells whatever the file");

  std::size_t count = 0;  // the data bytes the file gives the image
  if (size < kHeader) {
    Check(error == kInputPastEnd, "a file shorter than its header is error 62");
  } else {
    Check(error == 0, "a file with its header loads");
    const std::size_t length = data[5] | data[6] << 8;
    count = std::min({length, static_cast<std::size_t>(kHelpImageBytes), size - kHeader});
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(kHelpImageBytes); ++i) {
    const Cell& cell = image[i / 2];
    const std::uint8_t got = i % 2 == 0 ? cell.ch : cell.attr;
    Check(got == (i < count ? data[kHeader + i] : 0), "each image byte is the file's or 0");
  }

  const int probe = FileOpen(kHelpImageFileName, FileAccess::Read);
  Check(FileErrorNumber == 0 && probe == 5, "the loader closes the file");
  FileClose(probe);

  // The picture opens on the whole screen and ends showing its first
  // 2000 cells.
  fuzz::TestPlatform platform;
  ExplodeImage(1, 1, kScreenRows, kScreenColumns, image, 0);
  for (std::size_t i = 0; i < Screen().cells.size(); ++i)
    Check(Screen().cells[i] == image[i], "the screen shows the image");
  return 0;
}
