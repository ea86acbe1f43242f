#include "cli/user_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/regular_file.h"
#include "userfile/record_count.h"
#include "userfile/user_file_location.h"

namespace vx::cli {

namespace {

// Records read at a time: 256 KiB a read. The buffer holds one record
// more, so that whether a record is the last is known when it is handed
// over.
constexpr std::size_t kChunkRecords = 2048;
constexpr std::size_t kChunkBytes = kChunkRecords * kRecordLength;
constexpr std::size_t kBufferBytes = kChunkBytes + kRecordLength;

// The failure of a host path that could not be opened: a missing file is
// 53, a missing directory on the way 76, as in the drive map's walk.
Failure OpenFailure(int hostError, const std::string& path) {
  if (hostError != ENOENT) return HostFailure(hostError);
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) parent = ".";
  std::error_code ec;
  return HostFailure(ENOENT, std::filesystem::is_directory(parent, ec));
}

// The descriptor of a host path: a regular file opened without ever
// waiting; anything else (a FIFO, a device) as any reader opens it.
Failure OpenHostPath(const std::string& path, int& fd) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OpenFailure(errno, path);
  if (S_ISDIR(st.st_mode)) return HostFailure(EISDIR);
  if (S_ISREG(st.st_mode)) {
    const OpenedFile file = OpenRegularFile(path, O_RDONLY);
    if (file.refused) return RefusedFailure(kAccessDenied, "it changed while it was opened");
    if (file.fd < 0) return OpenFailure(file.hostError, path);
    fd = file.fd;
    return {};
  }
  fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OpenFailure(errno, path);
  return {};
}

Failure OpenHostFile(const std::string& path, UserSource& source) {
  const bool standardInput = path == kStandardStream;
  int fd = STDIN_FILENO;
  if (!standardInput) {
    if (const Failure failure = OpenHostPath(path, fd)) return failure;
    source.ownsFd = true;
  }
  source.fd = fd;
  struct stat st;
  if (fstat(fd, &st) != 0) return HostFailure(errno);
  if (S_ISDIR(st.st_mode)) return HostFailure(EISDIR);
  // Records typed at a terminal are never what is meant, and reading them
  // would wait for the keyboard.
  if (isatty(fd)) return RefusedFailure(kAccessDenied, "a terminal is no user file");
  if (S_ISREG(st.st_mode)) {
    source.device = st.st_dev;
    source.inode = st.st_ino;
  }
  // Standard input is read as it comes, from wherever it stands.
  source.stream = standardInput || !S_ISREG(st.st_mode);
  if (!source.stream) source.size = static_cast<std::int64_t>(st.st_size);
  return {};
}

Failure OpenDosFile(const std::string& spec, UserSource& source) {
  const int handle = FileOpen(spec, FileAccess::Read);
  if (FileErrorNumber != 0) return ProgramFailure(FileErrorNumber);
  source.handle = handle;
  const std::int64_t size = FileSize(handle);
  if (FileErrorNumber != 0) return ProgramFailure(FileErrorNumber);
  source.size = size;
  struct stat st;
  if (const HostPath path = ResolveDosFile(spec);
      path.error == 0 && stat(path.HostName().c_str(), &st) == 0) {
    source.device = st.st_dev;
    source.inode = st.st_ino;
  }
  return {};
}

// Reads up to `want` further bytes of the file into `into`, at `offset`
// (the bytes read so far); `got` is what came, `ended` is set once
// nothing more comes.
Failure ReadMore(UserSource& source, char* into, std::size_t want, std::size_t& got,
                 std::int64_t& offset, bool& ended) {
  got = 0;
  if (!source.stream)
    want = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(want), std::max<std::int64_t>(source.size - offset, 0)));
  if (want == 0) {
    ended = true;
    return {};
  }
  if (source.fd < 0) {
    // A DOS path: exactly the bytes its size says are there.
    std::string piece(want, '\0');
    FileSeek(source.handle, offset);
    if (FileErrorNumber == 0) FileRead(source.handle, piece);
    if (FileErrorNumber != 0) return ProgramFailure(FileErrorNumber);
    std::memcpy(into, piece.data(), want);
    got = want;
    offset += static_cast<std::int64_t>(want);
    return {};
  }
  while (got < want) {
    const ssize_t put = read(source.fd, into + got, want - got);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int error = errno;
      offset += static_cast<std::int64_t>(got);
      return HostFailure(error);
    }
    if (put == 0) {
      ended = true;
      break;
    }
    got += static_cast<std::size_t>(put);
  }
  offset += static_cast<std::int64_t>(got);
  return {};
}

}  // namespace

SourceFailure OpenUserSource(const std::optional<std::string>& usersFile, UserSource& source) {
  source = UserSource{};
  Failure failure;
  if (usersFile) {
    source.name = *usersFile;
    failure = OpenHostFile(*usersFile, source);
  } else {
    std::string spec;
    if (!ReadConfigSpec(spec)) return {ProgramFailure(FileErrorNumber), kConfigFileName, false};
    if (spec.empty())
      return {RefusedFailure(kBadFileName, "it names no user file"), kConfigFileName, false};
    source.name = spec;
    source.dosName = true;
    failure = OpenDosFile(spec, source);
  }
  if (failure) {
    CloseUserSource(source);
    return {failure, source.name, source.dosName};
  }
  source.count = source.stream ? 0 : RecordCount(source.size);
  return {};
}

std::string ShownSourceName(const std::string& name, bool dosName) {
  if (dosName) return EscapedForTerminal(Cp437ToUtf8(name));
  if (name == kStandardStream) return "standard input";
  return EscapedForTerminal(name);
}

void CloseUserSource(UserSource& source) {
  if (source.fd >= 0 && source.ownsFd) close(source.fd);
  if (source.handle >= 0) FileClose(source.handle);
  source.fd = source.handle = -1;
  source.ownsFd = false;
}

Failure RewindUserSource(UserSource& source) {
  // A DOS path is read at the offsets counted by each reading; a host
  // file from where its descriptor stands.
  if (source.fd >= 0 && lseek(source.fd, 0, SEEK_SET) != 0) return HostFailure(errno);
  return {};
}

RecordRuns::RecordRuns(UserSource& source, PartialRecord partial)
    : source_(source),
      partial_(partial),
      buffer_(std::make_unique_for_overwrite<UserRecord[]>(kBufferBytes / kRecordLength)) {}

std::span<const UserRecord> RecordRuns::Next() {
  // A record is handed over once the bytes after it show whether another
  // follows: a whole record more, or the end of the file. The records are
  // handed over where they were read, each on its own record's boundary of
  // the buffer; the bytes of a record not yet whole move to its start.
  // Only bytes read are ever handed over: the buffer is not cleared first.
  endsCount_ = false;
  if (done_) return {};
  char* const bytes = reinterpret_cast<char*>(buffer_.get());
  std::memmove(bytes, bytes + handed_, held_ - handed_);
  held_ -= handed_;
  handed_ = 0;
  Failure failure;
  while (!ended_ && !failure && held_ < kBufferBytes) {
    std::size_t got = 0;
    failure = ReadMore(source_, bytes + held_, kBufferBytes - held_, got, offset_, ended_);
    held_ += got;
  }
  if (ended_ && source_.stream) {
    source_.size = offset_;
    source_.count = RecordCount(offset_);
  }
  // After a failure the whole records before it are still handed over;
  // until the reading ended, the last whole record waits for the next.
  const bool known = ended_ || failure;
  std::size_t whole = held_ / kRecordLength;
  if (!known && whole > 0) --whole;
  first_ = n_ + 1;
  n_ += static_cast<std::int64_t>(whole);
  handed_ = whole * kRecordLength;
  if (known) {
    done_ = true;
    failure_ = failure;
    if (!failure && n_ < source_.count && partial_ == PartialRecord::Fails)
      failure_ = ProgramFailure(kInputPastEnd);
  }
  endsCount_ = ended_ && !failure && n_ == source_.count;
  return {buffer_.get(), whole};
}

Failure ForEachRecordBlock(UserSource& source, const RecordBlockVisitor& visit,
                           PartialRecord partial) {
  RecordRuns runs(source, partial);
  for (;;) {
    const std::span<const UserRecord> run = runs.Next();
    if (run.empty()) return runs.ReadFailure();
    if (!visit(runs.First(), run, runs.EndsCount())) return {};
  }
}

}  // namespace vx::cli
