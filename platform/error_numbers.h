// The program's error numbers: what FileErrorNumber and the printer report.
// Each number is named once here and has its message text in ErrorText;
// host errno values are turned into them by ErrorNumberFromHost.
#pragma once

#include <string>

namespace vx {

inline constexpr int kOutOfStringSpace = 7;
inline constexpr int kOutOfMemory = 14;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDirectoryFull = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kWriteProtect = 70;
inline constexpr int kDriveNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kNetworkNotInstalled = 73;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidDrive = 77;
inline constexpr int kTooManyHandles = 78;
inline constexpr int kBadFatImage = 79;
inline constexpr int kInvalidTimeData = 80;
inline constexpr int kInvalidDateData = 81;
inline constexpr int kInvalidParameter = 82;
inline constexpr int kBufferTooSmall = 83;
inline constexpr int kCurrentDirectoryRenamed = 84;
inline constexpr int kLockingConflict = 85;
inline constexpr int kSharingConflict = 86;
inline constexpr int kReadOnlyConflict = 87;
inline constexpr int kInsufficientElements = 100;
// A host failure that none of the numbers above describes; it has no text
// of its own ("Undefined error", as for any number not listed).
inline constexpr int kUndefinedError = 127;

// The message text of an error number; "Undefined error" for a number
// without one.
std::string ErrorText(int number);

// The error number of a host errno value (0 for 0). lastComponent tells an
// ENOENT of the named file itself (53) from one of a directory on the way
// (76).
int ErrorNumberFromHost(int hostError, bool lastComponent = true);

}  // namespace vx
