#include "userfile/user_file_reader.h"

#include "platform/file_services.h"
#include "ui/message_box.h"
#include "ui/program_exits.h"
#include "ui/timing.h"
#include "ui/warning.h"

namespace vx {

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
  SoundWarning();
  MessageBox(ErrorText(error), 20, scheme);
  WaitTicks(30);
  FatalExit(scheme);
}

}  // namespace vx
