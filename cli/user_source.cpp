#include "cli/user_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/regular_file.h"
#include "userfile/record_count.h"
#include "userfile/user_file_location.h"

namespace vx::cli {

namespace {

constexpr std::int64_t kRecordsPerChunk = 512;  // 64 KiB a read

// The error number of a failed open of a host path: a missing file is
// 53, a missing directory on the way 76, as in the drive map's walk.
int OpenErrorNumber(int hostError, const std::string& path) {
  if (hostError != ENOENT) return ErrorNumberFromHost(hostError);
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) parent = ".";
  std::error_code ec;
  return ErrorNumberFromHost(ENOENT, std::filesystem::is_directory(parent, ec));
}

int OpenHostFile(const std::string& path, UserSource& source) {
  // A FIFO handed over as the user file cannot hang the open; it is
  // refused like any file that is not a regular one.
  const OpenedFile file = OpenRegularFile(path, O_RDONLY);
  if (file.refused) return file.ErrorNumber();
  if (file.fd < 0) return OpenErrorNumber(file.hostError, path);
  source.fd = file.fd;
  source.size = file.size;
  return 0;
}

int OpenDosFile(const std::string& spec, UserSource& source) {
  const int handle = FileOpen(spec, FileAccess::Read);
  if (FileErrorNumber != 0) return FileErrorNumber;
  const std::int64_t size = FileSize(handle);
  if (FileErrorNumber != 0) {
    const int error = FileErrorNumber;
    FileClose(handle);
    return error;
  }
  source.handle = handle;
  source.size = size;
  return 0;
}

// Fills `count` bytes at data with the bytes at `offset`; 0 or the error
// number.
int ReadAt(UserSource& source, std::int64_t offset, char* data, std::size_t count) {
  if (source.fd >= 0) {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(source.fd, data + done, count - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return ErrorNumberFromHost(errno);
      if (got == 0) return kInputPastEnd;  // the file shrank while it was read
      done += static_cast<std::size_t>(got);
    }
    return 0;
  }
  FileSeek(source.handle, offset);
  if (FileErrorNumber != 0) return FileErrorNumber;
  std::string bytes(count, '\0');
  FileRead(source.handle, bytes);
  std::memcpy(data, bytes.data(), count);
  return FileErrorNumber;
}

}  // namespace

SourceFailure OpenUserSource(const std::optional<std::string>& usersFile, UserSource& source) {
  source = UserSource{};
  int error = 0;
  if (usersFile) {
    source.name = *usersFile;
    error = OpenHostFile(*usersFile, source);
  } else {
    std::string spec;
    if (!ReadConfigSpec(spec)) return {FileErrorNumber, kConfigFileName};
    source.name = spec;
    error = OpenDosFile(spec, source);
  }
  if (error != 0) return {error, source.name};
  source.count = RecordCount(source.size);
  return {};
}

void CloseUserSource(UserSource& source) {
  if (source.fd >= 0) close(source.fd);
  if (source.handle >= 0) FileClose(source.handle);
  source.fd = source.handle = -1;
}

int ForEachRecord(UserSource& source, const RecordVisitor& visit,
                  std::optional<std::int64_t> limit) {
  const std::int64_t last = limit.value_or(source.count);
  // The records are read straight into their place and handed over where
  // they lie.
  std::vector<UserRecord> chunk(static_cast<std::size_t>(kRecordsPerChunk));
  for (std::int64_t first = 1; first <= last; first += kRecordsPerChunk) {
    const std::int64_t records = std::min(kRecordsPerChunk, last - first + 1);
    const std::int64_t offset = (first - 1) * kRecordLength;
    // What the file holds of these records; a record it cuts short is read
    // as far as it goes and then fails, as vx's record read does.
    const std::int64_t wanted = records * kRecordLength;
    const std::int64_t present = std::clamp<std::int64_t>(source.size - offset, 0, wanted);
    if (present > 0) {
      const int error = ReadAt(source, offset, reinterpret_cast<char*>(chunk.data()),
                               static_cast<std::size_t>(present));
      if (error != 0) return error;
    }
    const std::int64_t whole = present / kRecordLength;
    for (std::int64_t k = 0; k < whole; ++k)
      if (!visit(first + k, chunk[static_cast<std::size_t>(k)])) return 0;
    if (whole < records) return kInputPastEnd;
  }
  return 0;
}

}  // namespace vx::cli
