// The file services over the drive map. Handles are the program's own
// numbers, from 5 up (the lowest free one, as DOS gives them), each over a
// host descriptor. Only regular files are opened: a directory, a FIFO or a
// device is refused with 75, and the open itself never waits
// (OpenRegularFile), so a FIFO handed over as a user file cannot hang the
// program. A handle of FileReplace holds its replacement
// (platform/replaced_file.h) until FileClose commits it or FileAbandon
// gives it up.
#include "platform/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/error_numbers.h"
#include "platform/regular_file.h"
#include "platform/replaced_file.h"

namespace vx {

int FileErrorNumber = 0;

namespace {

constexpr std::size_t kLongestName = 64;
// What FileReadLine reads from the host at a time.
constexpr std::size_t kReadAheadChunk = 64 * 1024;
// What FileReadRecord reads from the host at a time: 2048 user records.
constexpr std::size_t kRecordBlock = 256 * 1024;

// A file as a message outside the screen names it: the name the program
// gave (in UTF-8) and the host path it led to ("" when not known).
struct FileNames {
  std::string shown;
  std::string hostPath;
};

struct OpenFile {
  int fd = -1;
  // The file's names, for the message of a failure on its handle.
  FileNames names;
  // A file written by replacement: the new file (fd is its descriptor) and
  // the name it is to take.
  ReplacedFile replacement;
  bool replacing = false;
  // Bytes FileReadLine has read from the host but not yet handed out, from
  // aheadPos on. The program's position is the host's minus these.
  std::string ahead;
  std::size_t aheadPos = 0;
  // The bytes of the file from blockStart on, as FileReadRecord last read
  // them; blockLength 0 when it holds none.
  std::unique_ptr<char[]> block;
  std::int64_t blockStart = 0;
  std::size_t blockLength = 0;
  // FileReadRecord reads without moving the host's position: the
  // program's position after it, until the next service puts the host's
  // there; -1 when the host's position is the program's.
  std::int64_t recordEnd = -1;

  std::size_t Unread() const { return ahead.size() - aheadPos; }
};

std::map<int, OpenFile> gFiles;
// The last failure of a service that concerned a file.
FailedFile gFailedFile;

void NoteFailure(const FileNames& names) {
  gFailedFile = {FileErrorNumber, names.shown, names.hostPath};
}

// Held by a service that takes a file's name, from its start: when the
// service ends with an error number, that file is the one that failed.
class NamedService {
 public:
  // A DOS name (code page 437), or a host path when dosName is false.
  explicit NamedService(std::string_view name, bool dosName = true)
      : name_(name), dosName_(dosName) {}
  NamedService(const NamedService&) = delete;
  NamedService& operator=(const NamedService&) = delete;
  ~NamedService() {
    if (FileErrorNumber != 0) NoteFailure(Names());
  }
  FileNames Names() const { return {dosName_ ? Cp437ToUtf8(name_) : std::string(name_), hostPath}; }
  std::string hostPath;  // where the name leads, once that is known

 private:
  std::string_view name_;
  bool dosName_;
};

// Held by a service on a handle, from its start: when the service ends
// with an error number, the file of the handle (once it is looked up) is
// the one that failed. Costs a test of the number and nothing more.
class HandleService {
 public:
  HandleService() = default;
  HandleService(const HandleService&) = delete;
  HandleService& operator=(const HandleService&) = delete;
  ~HandleService() {
    if (FileErrorNumber != 0 && names_) NoteFailure(*names_);
  }
  // The open file looked up (nullptr for a handle that is not one).
  void Serves(const OpenFile* file) { names_ = file ? &file->names : nullptr; }
  // The names of a file whose handle was given up during the service.
  void Serves(const FileNames& names) { names_ = &names; }

 private:
  const FileNames* names_ = nullptr;
};

// The handle looked up last and its file: a tool reads one file record
// after record, and finds it here without a search.
int gLastHandle = -1;
OpenFile* gLastFile = nullptr;

void Fail(int hostError) { FileErrorNumber = ErrorNumberFromHost(hostError); }

// The open file of a handle; 52 and nullptr for any other number.
OpenFile* Lookup(int handle) {
  if (handle == gLastHandle && gLastFile) return gLastFile;
  const auto it = gFiles.find(handle);
  if (it == gFiles.end()) {
    FileErrorNumber = kBadFileNumber;
    return nullptr;
  }
  gLastHandle = handle;
  gLastFile = &it->second;
  return gLastFile;
}

// Forgets a handle that is closed.
void Forget(int handle) {
  gFiles.erase(handle);
  if (handle == gLastHandle) gLastFile = nullptr;
}

bool CheckName(std::string_view name) {
  if (!name.empty() && name.size() <= kLongestName) return true;
  FileErrorNumber = kBadFileName;
  return false;
}

// A handle for a descriptor: the lowest free number from 5.
int NewHandle(int fd, FileNames names) {
  int handle = 5;
  while (gFiles.count(handle)) ++handle;
  OpenFile& file = gFiles[handle];
  file.fd = fd;
  file.names = std::move(names);
  return handle;
}

// The host path a resolved DOS name leads to, when the walk got as far as
// its directory.
std::string HostPathOf(const HostPath& path) {
  return path.directory.empty() ? std::string() : path.HostName();
}

// The host path of a name in the start directory; "" for a name that
// was refused before it was looked for.
std::string StartHostPath(const std::string& hostName) {
  const std::string start = StartDirectoryPath();
  return start.empty() || hostName.empty() ? std::string() : JoinHostPath(start, {hostName});
}

// The host's open flags for an access.
int OpenFlags(FileAccess access) { return access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY; }

// A handle for a regular file just opened; -1, with its error number, when
// the open failed.
int HandleOfOpened(const OpenedFile& file, FileNames names) {
  if (file.fd < 0) {
    FileErrorNumber = file.ErrorNumber();
    return -1;
  }
  return NewHandle(file.fd, std::move(names));
}

// Where a name of the start directory is on the host: its host name there
// (the one found, else the name in UTF-8 to create) and whether it is
// there. False, with FileErrorNumber set, for a name that is not one bare
// DOS name or a start directory that cannot be searched.
bool FindStartFile(StartFile file, std::string& hostName, bool& found) {
  found = false;
  if (!CheckName(file.name)) return false;
  if (file.name == "." || file.name == ".." || HasWildcard(file.name) ||
      file.name.find_first_of("\\/:") != std::string_view::npos ||
      file.name.find('\0') != std::string_view::npos) {
    FileErrorNumber = kBadFileName;
    return false;
  }
  const int directory = StartDirectory();
  if (directory < 0) {
    FileErrorNumber = kPathNotFound;
    return false;
  }
  hostName = Cp437ToUtf8(file.name);
  std::string match;
  if (const int error = FindName(directory, hostName, NameMatch::ExactOrCaseless, match, found)) {
    FileErrorNumber = error;
    return false;
  }
  if (found) hostName = match;
  return true;
}

// Opens the directory of a resolved DOS file name for a replacement; -1
// with FileErrorNumber set when it cannot be.
int OpenResolvedDirectory(const HostPath& path) {
  const int fd = open(path.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FileErrorNumber = ErrorNumberFromHost(errno, false);
  return fd;
}

// A replacement begun in a directory, as a handle; -1 with FileErrorNumber
// set when it is refused or fails.
int BeginReplacementHandle(int directory, const std::string& hostName, FileNames names) {
  ReplacedFile replacement;
  if (const int error = BeginReplacement(replacement, directory, hostName, OpenFileIdentities())) {
    FileErrorNumber = error;
    return -1;
  }
  const int handle = NewHandle(replacement.fd, std::move(names));
  OpenFile& file = gFiles[handle];
  file.replacement = std::move(replacement);
  file.replacing = true;
  return handle;
}

// Puts the host's position where the program's is before any other
// operation: after the record read last, or back over the bytes read ahead.
bool Settle(OpenFile& file) {
  if (file.recordEnd >= 0) {
    const std::int64_t at = file.recordEnd;
    file.recordEnd = -1;
    if (lseek(file.fd, static_cast<off_t>(at), SEEK_SET) < 0) {
      Fail(errno);
      return false;
    }
    return true;
  }
  const std::size_t unread = file.Unread();
  file.ahead.clear();
  file.aheadPos = 0;
  if (unread && lseek(file.fd, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
    Fail(errno);
    return false;
  }
  return true;
}

// Reads at `offset` until count bytes came or the file ended, without
// moving the host's position; the count read, or -1.
std::int64_t ReadFullyAt(int fd, char* data, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, data + done, count - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

// The bytes of [offset, offset + length) that the file holds, into data:
// from the block when it holds them all, else from the block read afresh
// at offset. The count copied (fewer than length only at the end of the
// file), or -1 (FileErrorNumber set).
std::int64_t ReadThroughBlock(OpenFile& file, char* data, std::int64_t offset, std::size_t length) {
  if (length > kRecordBlock) {
    const std::int64_t got = ReadFullyAt(file.fd, data, length, offset);
    if (got < 0) Fail(errno);
    return got;
  }
  const bool held = file.blockLength > 0 && offset >= file.blockStart &&
                    offset - file.blockStart + static_cast<std::int64_t>(length) <=
                        static_cast<std::int64_t>(file.blockLength);
  if (!held) {
    if (!file.block) file.block = std::make_unique_for_overwrite<char[]>(kRecordBlock);
    file.blockLength = 0;
    const std::int64_t got = ReadFullyAt(file.fd, file.block.get(), kRecordBlock, offset);
    if (got < 0) {
      Fail(errno);
      return -1;
    }
    file.blockStart = offset;
    file.blockLength = static_cast<std::size_t>(got);
  }
  const auto from = static_cast<std::size_t>(offset - file.blockStart);
  const std::size_t count = std::min(length, file.blockLength - std::min(from, file.blockLength));
  std::memcpy(data, file.block.get() + from, count);
  return static_cast<std::int64_t>(count);
}

// Reads until count bytes came or the file ended; the count read, or -1.
std::int64_t ReadFully(int fd, char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = read(fd, data + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

// Makes count unread bytes ready ahead, fewer only at the end of the file.
bool FillAhead(OpenFile& file, std::size_t count) {
  while (file.Unread() < count) {
    if (file.aheadPos > 0) {
      file.ahead.erase(0, file.aheadPos);
      file.aheadPos = 0;
    }
    // A chunk at a time, so that a large buffer size costs memory only for
    // the bytes the file really has.
    const std::size_t had = file.ahead.size();
    const std::size_t want = kReadAheadChunk;
    file.ahead.resize(had + want);
    ssize_t got;
    do got = read(file.fd, file.ahead.data() + had, want);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      const int error = errno;
      file.ahead.resize(had);
      Fail(error);
      return false;
    }
    file.ahead.resize(had + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return true;
}

}  // namespace

int FileOpen(std::string_view name, FileAccess access) {
  FileErrorNumber = 0;
  NamedService service(name);
  if (!CheckName(name)) return -1;
  const HostPath path = ResolveDosFile(name);
  service.hostPath = HostPathOf(path);
  if (path.error) {
    FileErrorNumber = path.error;
    return -1;
  }
  if (!path.found) {
    FileErrorNumber = kFileNotFound;
    return -1;
  }
  return HandleOfOpened(OpenRegularFile(path.HostName(), OpenFlags(access)), service.Names());
}

int FileOpen(StartFile name, FileAccess access) {
  FileErrorNumber = 0;
  NamedService service(name.name);
  std::string hostName;
  bool found = false;
  const bool looked = FindStartFile(name, hostName, found);
  service.hostPath = StartHostPath(hostName);
  if (!looked) return -1;
  if (!found) {
    FileErrorNumber = kFileNotFound;
    return -1;
  }
  return HandleOfOpened(OpenRegularFileAt(StartDirectory(), hostName, OpenFlags(access)),
                        service.Names());
}

int FileOpen(HostFile name, FileAccess access) {
  FileErrorNumber = 0;
  NamedService service(name.path, false);
  if (name.path.empty()) {
    FileErrorNumber = kBadFileName;
    return -1;
  }
  return HandleOfOpened(OpenRegularFile(std::string(name.path), OpenFlags(access)),
                        service.Names());
}

void FileCreate(std::string_view name) {
  FileErrorNumber = 0;
  NamedService service(name);
  if (!CheckName(name)) return;
  const HostPath path = ResolveDosFile(name, false, NameMatch::ExactOrCaseless);
  service.hostPath = HostPathOf(path);
  if (path.error) {
    FileErrorNumber = path.error;
    return;
  }
  const int directory = OpenResolvedDirectory(path);
  if (directory < 0) return;
  const int handle = BeginReplacementHandle(directory, path.name, service.Names());
  close(directory);
  if (handle >= 0) FileClose(handle);
}

int FileReplace(StartFile name) {
  FileErrorNumber = 0;
  NamedService service(name.name);
  std::string hostName;
  bool found = false;
  const bool looked = FindStartFile(name, hostName, found);
  service.hostPath = StartHostPath(hostName);
  if (!looked) return -1;
  return BeginReplacementHandle(StartDirectory(), hostName, service.Names());
}

void FileClose(int handle) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  if (!file) return;
  const FileNames names = std::move(file->names);
  service.Serves(names);
  if (file->replacing) {
    ReplacedFile replacement = std::move(file->replacement);
    Forget(handle);
    FileErrorNumber = CommitReplacement(replacement);
    return;
  }
  const int fd = file->fd;
  Forget(handle);
  if (close(fd) != 0 && errno != EINTR) Fail(errno);
}

void FileAbandon(int handle) {
  FileErrorNumber = 0;
  OpenFile* file = Lookup(handle);
  if (!file) return;
  if (!file->replacing) {
    FileClose(handle);
    return;
  }
  ReplacedFile replacement = std::move(file->replacement);
  Forget(handle);
  AbandonReplacement(replacement);
}

void FileRead(int handle, std::string& buffer) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file) return;
  if (buffer.empty()) {
    FileErrorNumber = kBufferTooSmall;
    return;
  }
  if (!Settle(*file)) return;
  const std::int64_t got = ReadFully(file->fd, buffer.data(), buffer.size());
  if (got < 0)
    Fail(errno);
  else if (static_cast<std::size_t>(got) < buffer.size())
    FileErrorNumber = kInputPastEnd;
}

namespace {

void ReadRecordInto(int handle, char* data, std::int64_t n, int length) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file) return;
  if (length <= 0) {
    FileErrorNumber = kBufferTooSmall;
    return;
  }
  // A record before the first, or one whose offset cannot be held.
  std::int64_t offset = 0;
  if (n < 1 || __builtin_mul_overflow(n - 1, std::int64_t{length}, &offset)) {
    FileErrorNumber = kInvalidParameter;
    return;
  }
  // The position moves to the record: what FileReadLine read ahead goes.
  file->ahead.clear();
  file->aheadPos = 0;
  const std::int64_t got = ReadThroughBlock(*file, data, offset, static_cast<std::size_t>(length));
  if (got < 0) return;
  file->recordEnd = offset + got;
  if (got < length) FileErrorNumber = kInputPastEnd;
}

}  // namespace

void FileReadRecord(int handle, std::string& buffer, std::int64_t n, int length) {
  if (length > 0) buffer.resize(static_cast<std::size_t>(length));
  ReadRecordInto(handle, buffer.data(), n, length);
}

void FileReadRecord(int handle, std::span<std::uint8_t> buffer, std::int64_t n) {
  ReadRecordInto(handle, reinterpret_cast<char*>(buffer.data()), n,
                 static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX)));
}

void DropRecordBlocks() {
  for (auto& entry : gFiles) entry.second.blockLength = 0;
}

void FileWrite(int handle, std::string_view data) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file || !Settle(*file)) return;
  file->blockLength = 0;  // what it holds may be written over
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = write(file->fd, data.data() + done, data.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // EBADF on a handle we hold: it was opened for reading only.
      FileErrorNumber = errno == EBADF ? kAccessDenied : ErrorNumberFromHost(errno);
      return;
    }
    if (put == 0) {
      FileErrorNumber = kDiskFull;
      return;
    }
    done += static_cast<std::size_t>(put);
  }
}

void FileSeek(int handle, std::int64_t offset) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file) return;
  if (offset < 0) {
    FileErrorNumber = kInvalidParameter;
    return;
  }
  file->ahead.clear();  // an absolute seek needs no read-ahead given back
  file->aheadPos = 0;
  file->recordEnd = -1;
  if (lseek(file->fd, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(errno);
}

std::int64_t FileSize(int handle) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file) return -1;
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    Fail(errno);
    return -1;
  }
  return static_cast<std::int64_t>(st.st_size);
}

bool FileAtEnd(int handle) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file) return true;
  struct stat st;
  const off_t hostPosition = file->recordEnd >= 0 ? 0 : lseek(file->fd, 0, SEEK_CUR);
  if (hostPosition < 0 || fstat(file->fd, &st) != 0) {
    Fail(errno);
    return true;
  }
  const off_t position = file->recordEnd >= 0 ? static_cast<off_t>(file->recordEnd)
                                              : hostPosition - static_cast<off_t>(file->Unread());
  return position >= st.st_size;
}

// The buffer is bufferSize bytes from the current position. A line that
// fills it without a CR comes in pieces, each full piece with 83 while more
// of the line follows; a line of exactly bufferSize bytes before its CR is
// therefore one full piece with 83, then "" for the CR. Only CR ends a line:
// a file with LF line ends reads as one long line in pieces. The final
// Ctrl-Z, the file's last byte, counts as no byte at all.
std::string FileReadLine(int handle, int bufferSize) {
  FileErrorNumber = 0;
  HandleService service;
  OpenFile* file = Lookup(handle);
  service.Serves(file);
  if (!file) return "";
  if (bufferSize <= 0) {
    FileErrorNumber = kBufferTooSmall;
    return "";
  }
  // After a record read, the line starts where the record ended.
  if (file->recordEnd >= 0 && !Settle(*file)) return "";
  const auto size = static_cast<std::size_t>(bufferSize);
  // The buffer, the byte after it (does the line go on?) and one more (is
  // that byte the final Ctrl-Z?).
  if (!FillAhead(*file, size + 2)) return "";
  const char* bytes = file->ahead.data() + file->aheadPos;
  const std::size_t available = file->Unread();
  std::size_t end = available;
  if (available < size + 2 && end > 0 && bytes[end - 1] == 26) --end;
  if (end == 0) {
    file->aheadPos += available;
    FileErrorNumber = kInputPastEnd;
    return "";
  }
  const std::size_t limit = std::min(size, end);
  if (const void* cr = std::memchr(bytes, '\r', limit)) {
    const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes);
    std::string line(bytes, length);
    file->aheadPos += std::min(length + 2, available);  // the CR and the byte after it
    return line;
  }
  std::string line(bytes, limit);
  if (limit < end) {
    file->aheadPos += limit;
    FileErrorNumber = kBufferTooSmall;
  } else {
    file->aheadPos += available;  // the last line, and a final Ctrl-Z after it
  }
  return line;
}

bool FileExists(std::string_view spec) {
  FileErrorNumber = 0;
  NamedService service(spec);
  if (!CheckName(spec)) return false;
  const HostPath path = ResolveDosFile(spec, true);
  service.hostPath = HostPathOf(path);
  if (path.error) {
    FileErrorNumber = path.error;
    return false;
  }
  struct stat st;
  if (path.found) return stat(path.HostName().c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  if (!HasWildcard(path.name)) return false;
  DIR* dir = opendir(path.directory.c_str());
  if (!dir) {
    Fail(errno);
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (DosPatternMatches(path.name, entry->d_name) &&
        fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && !S_ISDIR(st.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool FileExists(StartFile name) {
  FileErrorNumber = 0;
  NamedService service(name.name);
  std::string hostName;
  bool found = false;
  const bool looked = FindStartFile(name, hostName, found);
  service.hostPath = StartHostPath(hostName);
  if (!looked || !found) return false;
  struct stat st;
  return fstatat(StartDirectory(), hostName.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

void FileDelete(std::string_view name) {
  FileErrorNumber = 0;
  NamedService service(name);
  if (!CheckName(name)) return;
  const HostPath path = ResolveDosFile(name, false, NameMatch::ExactOrCaseless);
  service.hostPath = HostPathOf(path);
  if (path.error) {
    FileErrorNumber = path.error;
    return;
  }
  if (!path.found) {
    FileErrorNumber = kFileNotFound;
    return;
  }
  const std::string hostName = path.HostName();
  struct stat st;
  if (lstat(hostName.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    FileErrorNumber = kAccessDenied;
    return;
  }
  if (unlink(hostName.c_str()) != 0) Fail(errno);
}

void FileDelete(StartFile name) {
  FileErrorNumber = 0;
  NamedService service(name.name);
  std::string hostName;
  bool found = false;
  const bool looked = FindStartFile(name, hostName, found);
  service.hostPath = StartHostPath(hostName);
  if (!looked) return;
  if (!found) {
    FileErrorNumber = kFileNotFound;
    return;
  }
  struct stat st;
  if (fstatat(StartDirectory(), hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(st.st_mode)) {
    FileErrorNumber = kAccessDenied;
    return;
  }
  if (unlinkat(StartDirectory(), hostName.c_str(), 0) != 0) Fail(errno);
}

// A path is not held to the 64 characters of a file name: DirCurrent can
// report a deeper directory than DOS could have, and what it reports must
// go back through DirChange.
void DirChange(std::string_view path) {
  FileErrorNumber = 0;
  NamedService service(path);
  if (path.empty() || path.size() > PATH_MAX) {
    FileErrorNumber = kBadFileName;
    return;
  }
  const HostPath directory = ResolveDosDirectory(path);
  if (directory.error) {
    FileErrorNumber = directory.error;
    return;
  }
  SetDriveDirectory(directory.drive, directory.components);
}

// The drive is the first character of the text ("D" or "D:").
std::string DirCurrent(std::string_view drive) {
  FileErrorNumber = 0;
  const char letter = drive.empty() ? CurrentDrive() : drive.front();
  if (const int status = DriveStatus(letter)) {
    FileErrorNumber = status;
    return "";
  }
  std::string text = "\\";
  const std::vector<std::string> components = DriveDirectory(letter);
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) text += '\\';
    text += DosFormOfHostName(components[i]);
  }
  return text;
}

int DriveCurrent() {
  FileErrorNumber = 0;
  return static_cast<unsigned char>(CurrentDrive());
}

// The drive is the first character of the text ("D" or "D:").
bool DriveValid(std::string_view letter) {
  FileErrorNumber = 0;
  return !letter.empty() && DriveStatus(letter.front()) == 0;
}

const FailedFile& LastFailedFile() { return gFailedFile; }

std::string FileErrorReport(int error) {
  std::string report;
  if (error != 0 && gFailedFile.error == error && !gFailedFile.name.empty()) {
    report = EscapedForTerminal(gFailedFile.name);
    if (!gFailedFile.hostPath.empty() && gFailedFile.hostPath != gFailedFile.name) {
      report += " (";
      report += EscapedForTerminal(gFailedFile.hostPath);
      report += ')';
    }
    report += ": ";
  }
  report += ErrorText(error);
  return report;
}

std::vector<FileIdentity> OpenFileIdentities() {
  std::vector<FileIdentity> identities;
  for (const auto& entry : gFiles) {
    struct stat st;
    if (!entry.second.replacing && fstat(entry.second.fd, &st) == 0)
      identities.push_back({st.st_dev, st.st_ino});
  }
  return identities;
}

void ResetFileServices() {
  for (auto& entry : gFiles) {
    if (entry.second.replacing)
      AbandonReplacement(entry.second.replacement);
    else
      close(entry.second.fd);
  }
  gFiles.clear();
  gLastFile = nullptr;
  FileErrorNumber = 0;
  gFailedFile = {};
  RestartDrives();
}

}  // namespace vx
