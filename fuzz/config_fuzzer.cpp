// Any bytes as VX.CFG in the fuzz drive, which is also the directory the
// program started from: LoadConfig must make UserFileSpec the first line
// (up to and including its first line feed, at most 1 KiB) less its last
// two bytes, unchanged, and nothing at all of a line below three bytes;
// the file is opened for reading only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/file_services.h"
#include "ui/colour_scheme.h"
#include "ui/process_state.h"
#include "userfile/user_file_location.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::ResetProcessState();  // each input starts from a fresh process
  using namespace vx;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzDrive();
  fuzz::WriteDriveFile(kConfigFileName, bytes);

  // LoadConfig ends the program only when VX.CFG cannot be read, which an
  // existing regular file always can.
  const std::string spec = LoadConfig(ColourScheme{});
  std::string line = bytes.substr(0, kConfigReadLimit);
  if (const std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end + 1);
  const std::string expected = line.size() <= 2 ? std::string() : line.substr(0, line.size() - 2);
  fuzz::Check(spec == expected, "UserFileSpec is VX.CFG's first line less its last two bytes");
  fuzz::Check(FileErrorNumber == 0, "an existing VX.CFG reads without an error");

  std::string again = "left over";
  fuzz::Check(ReadConfigSpec(again) && again == expected, "ReadConfigSpec agrees with LoadConfig");
  return 0;
}
