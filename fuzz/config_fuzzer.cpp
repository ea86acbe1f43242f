// Any bytes as VX.CFG in the fuzz drive, which is also the directory the
// program started from: LoadConfig must make UserFileSpec every byte but
// the last two, unchanged, and nothing at all of a file below three bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/file_services.h"
#include "ui/process_state.h"
#include "userfile/user_file_location.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::ResetProcessState();  // each input starts from a fresh process
  using namespace vx;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzDrive();
  fuzz::WriteDriveFile(kConfigFileName, bytes);

  const std::string spec = LoadConfig();
  const std::string expected = size < 2 ? std::string() : bytes.substr(0, size - 2);
  fuzz::Check(spec == expected, "UserFileSpec is VX.CFG less its last two bytes");
  fuzz::Check(FileErrorNumber == 0, "an existing VX.CFG reads without an error");

  std::string again = "left over";
  fuzz::Check(ReadConfigSpec(again) && again == expected, "ReadConfigSpec agrees with LoadConfig");
  return 0;
}
