#include "userfile/user_file_reader.h"

#include <string>
#include <utility>

#include "platform/file_services.h"
#include "ui/message_box.h"
#include "ui/program_exits.h"
#include "ui/screen.h"
#include "ui/timing.h"
#include "ui/warning.h"

namespace vx {

namespace {

constexpr int kErrorBoxWidth = 20;

}  // namespace

int OpenUserFile(const std::string& spec, const ColourScheme& scheme) {
  const int handle = FileOpen(spec, FileAccess::Read);
  if (FileErrorNumber != 0) FileErrorStop(scheme);
  return handle;
}

std::int64_t UserFileRecordCount(int handle, const ColourScheme& scheme) {
  const std::int64_t size = FileSize(handle);
  if (FileErrorNumber != 0) FileErrorStop(scheme);
  return RecordCount(size);
}

void ReadUserRecord(int handle, std::int64_t n, UserRecord& record, const ColourScheme& scheme) {
  if (!FetchUserRecord(handle, n, record)) FileErrorStop(scheme);
}

// Straight into the record: no buffer of its own per record.
bool FetchUserRecord(int handle, std::int64_t n, UserRecord& record) {
  FileReadRecord(handle, record.bytes, n);
  return FileErrorNumber == 0;
}

void FileErrorStop(const ColourScheme& scheme) {
  const int error = FileErrorNumber;
  // Said now: a hot key served during the waits below may use the file
  // services, and what failed is what failed before them.
  std::string failure = FileErrorReport(error);
  SoundWarning();
  // At the cursor row, unless the box would run off the bottom of the
  // screen there (the main menu's row 25): then as low as it fits whole,
  // so the error text can be read before the program ends.
  const std::string text = ErrorText(error);
  SetCursor(MessageBoxTopThatFits(text, kErrorBoxWidth, CursorRow()), std::nullopt);
  MessageBox(text, kErrorBoxWidth, scheme);
  WaitTicks(30);
  FatalExit(scheme, std::move(failure));
}

}  // namespace vx
