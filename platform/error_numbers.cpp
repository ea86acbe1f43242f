/*
 * Translates host errno values into the program's error numbers, and those numbers into message
 * text. The two functions share no state and do not call each other; a number from the errno
 * switch can be handed to the text lookup, which scans a constant table. Both accept every int: an
 * errno without a case becomes kUndefinedError, and a number without a row gets the fallback text.
 */
#include "platform/error_numbers.h"

#include <cerrno>
#include <string_view>

namespace vx {

namespace {

struct ErrorEntry {
  int number;
  std::string_view text;
};

// The scan returns the first row that matches, so a number entered twice would hide its later
// text; row order has no other effect.
constexpr ErrorEntry kErrorTexts[] = {
    {kOutOfStringSpace, "Out of string space"},
    {kOutOfMemory, "Out of memory"},
    {kDeviceFault, "Device fault"},
    {kOutOfPaper, "Out of paper"},
    {kBadFileNumber, "Bad file number"},
    {kFileNotFound, "File not found"},
    {kDeviceIoError, "Device I/O error"},
    {kFileAlreadyExists, "File already exists"},
    {kDiskFull, "Disk is full"},
    {kInputPastEnd, "Input past end"},
    {kBadFileName, "Bad filename"},
    {kDirectoryFull, "Directory is full"},
    {kDeviceUnavailable, "Device unavailable"},
    {kWriteProtect, "Write protect violation"},
    {kDriveNotReady, "Drive not ready"},
    {kDiskMediaError, "Disk media error"},
    {kNetworkNotInstalled, "Network not installed"},
    {kRenameAcrossDisks, "Rename across disks"},
    {kAccessDenied, "Access denied"},
    {kPathNotFound, "Path not found"},
    {kInvalidDrive, "Invalid drive spec"},
    {kTooManyHandles, "Too many handles"},
    {kBadFatImage, "Bad FAT image"},
    {kInvalidTimeData, "Invalid time data"},
    {kInvalidDateData, "Invalid date data"},
    {kInvalidParameter, "Invalid parameter"},
    {kBufferTooSmall, "Buffer too small"},
    {kCurrentDirectoryRenamed, "Current directory renamed"},
    {kLockingConflict, "Locking conflict"},
    {kSharingConflict, "Sharing conflict"},
    {kReadOnlyConflict, "Read-only conflict"},
    {kInsufficientElements, "Insufficient number of elements"},
};

constexpr std::string_view kUndefinedErrorText = "Undefined error";

}  // namespace

std::string ErrorText(int number) {
  for (const ErrorEntry& entry : kErrorTexts)
    if (entry.number == number) return std::string(entry.text);
  return std::string(kUndefinedErrorText);
}

int ErrorNumberFromHost(int hostError, bool lastComponent) {
  switch (hostError) {
    // Without this case a 0 would reach the default and success would come back as 127.
    case 0:
      return 0;
    case ENOENT:
      // OpenResolvedDirectory passes false, so a missing directory gives 76; Fail keeps the
      // default and gives 53.
      return lastComponent ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case EROFS:
      return kWriteProtect;
    case EMFILE:
    case ENFILE:
      return kTooManyHandles;
    case ENOSPC:
    case EDQUOT:
    // A quota or file size limit stops a write as a full disk does, so both give 61 even with
    // space left.
    case EFBIG:
      return kDiskFull;
    case EIO:
      return kDeviceIoError;
    case ENAMETOOLONG:
    case EILSEQ:
      return kBadFileName;
    case EAGAIN:  // a lease or lock held by another process (opening never blocks)
      return kLockingConflict;
    case ETXTBSY:
    case EBUSY:
      return kSharingConflict;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case ENOMEDIUM:
      return kDriveNotReady;
    case EMEDIUMTYPE:
      return kDiskMediaError;
    // EBADF ends here as 127, which is why FileWrite tests for it before calling and reports 75
    // itself.
    default:
      return kUndefinedError;
  }
}

}  // namespace vx
