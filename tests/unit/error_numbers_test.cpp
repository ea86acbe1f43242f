/*
 * Holds the file error numbers, their texts and the translation from host errors to fixed values.
 * The expected numbers are written out as literals, so a changed constant, text or mapping fails
 * here. The functions are called with plain values and need no set-up.
 */
#include "platform/error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vx {
namespace {

// Every named number, its value and its text.
TEST(ErrorNumbers, EachNumberHasItsText) {
  // The number is given beside its constant on purpose: comparing the constant with itself would
  // prove nothing.
  struct Case {
    int named;
    int number;
    const char* text;
  };
  const Case cases[] = {
      {kOutOfStringSpace, 7, "Out of string space"},
      {kOutOfMemory, 14, "Out of memory"},
      {kDeviceFault, 25, "Device fault"},
      {kOutOfPaper, 27, "Out of paper"},
      {kBadFileNumber, 52, "Bad file number"},
      {kFileNotFound, 53, "File not found"},
      {kDeviceIoError, 57, "Device I/O error"},
      {kFileAlreadyExists, 58, "File already exists"},
      {kDiskFull, 61, "Disk is full"},
      {kInputPastEnd, 62, "Input past end"},
      {kBadFileName, 64, "Bad filename"},
      {kDirectoryFull, 67, "Directory is full"},
      {kDeviceUnavailable, 68, "Device unavailable"},
      {kWriteProtect, 70, "Write protect violation"},
      {kDriveNotReady, 71, "Drive not ready"},
      {kDiskMediaError, 72, "Disk media error"},
      {kNetworkNotInstalled, 73, "Network not installed"},
      {kRenameAcrossDisks, 74, "Rename across disks"},
      {kAccessDenied, 75, "Access denied"},
      {kPathNotFound, 76, "Path not found"},
      {kInvalidDrive, 77, "Invalid drive spec"},
      {kTooManyHandles, 78, "Too many handles"},
      {kBadFatImage, 79, "Bad FAT image"},
      {kInvalidTimeData, 80, "Invalid time data"},
      {kInvalidDateData, 81, "Invalid date data"},
      {kInvalidParameter, 82, "Invalid parameter"},
      {kBufferTooSmall, 83, "Buffer too small"},
      {kCurrentDirectoryRenamed, 84, "Current directory renamed"},
      {kLockingConflict, 85, "Locking conflict"},
      {kSharingConflict, 86, "Sharing conflict"},
      {kReadOnlyConflict, 87, "Read-only conflict"},
      {kInsufficientElements, 100, "Insufficient number of elements"},
      {kUndefinedError, 127, "Undefined error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.named, c.number) << c.text;
    // The text is looked up by the literal number, so this check holds even if the constant is
    // wrong.
    EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
  }
}

TEST(ErrorNumbers, NumbersWithoutATextAreUndefined) {
  // 63 and 101 directly follow numbers that have texts, 62 and 100, so they catch a lookup that
  // slips to a neighbour. Zero, negative and large values get the same text as 127.
  for (int number : {0, -1, 1, 63, 101, 255})
    EXPECT_EQ(ErrorText(number), "Undefined error") << number;
}

TEST(ErrorNumbers, HostErrorsBecomeFileErrorNumbers) {
  struct Case {
    int hostError;
    bool lastComponent;
    int number;
  };
  // Host error 0 stays 0, so success passes through unchanged. Several host errors may share a
  // number: ENOSPC, EDQUOT and EFBIG all become 61. EINVAL and EXDEV give 127, the undefined
  // error. ENOMEDIUM and EMEDIUMTYPE are Linux names, which ties this table to that platform.
  const Case cases[] = {
      {0, true, 0},        {ENOENT, true, 53}, {ENOENT, false, 76},   {ENOTDIR, true, 76},
      {ELOOP, true, 76},   {EACCES, true, 75}, {EPERM, true, 75},     {EISDIR, true, 75},
      {EROFS, true, 70},   {EMFILE, true, 78}, {ENFILE, true, 78},    {ENOSPC, true, 61},
      {EDQUOT, true, 61},  {EFBIG, true, 61},  {EIO, true, 57},       {ENAMETOOLONG, true, 64},
      {EILSEQ, true, 64},  {EAGAIN, true, 85}, {ETXTBSY, true, 86},   {EBUSY, true, 86},
      {ENXIO, true, 68},   {ENODEV, true, 68}, {ENOMEDIUM, true, 71}, {EMEDIUMTYPE, true, 72},
      {EINVAL, true, 127}, {EXDEV, true, 127},
  };
  // The host error is printed on failure because the expected number alone would not identify the
  // row.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorNumberFromHost(c.hostError, c.lastComponent), c.number)
        << "errno " << c.hostError;
}

}  // namespace
}  // namespace vx
