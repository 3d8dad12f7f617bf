// Numbers of the file faults this layer raises as program errors, and the
// DOS-style codes that its status-returning calls give back.
#pragma once

namespace platform {

// Program errors (raised as platform::ProgramError).
inline constexpr int kErrorBadRecordNumber = 63;   // record number below 1
inline constexpr int kErrorBadRecordLength = 59;   // record of the wrong length, or length < 1
inline constexpr int kErrorFileNotFound = 53;      // the file does not exist (open without create)
inline constexpr int kErrorPathNotFound = 76;      // a directory on the way does not exist
inline constexpr int kErrorPermissionDenied = 70;  // the file or directory refuses the access
inline constexpr int kErrorTooManyFiles = 67;      // the process has no file descriptor left
inline constexpr int kErrorDiskFull = 61;          // no space left (or quota)
inline constexpr int kErrorDeviceIo = 57;          // any other read, write, sync or rename failure
inline constexpr int kErrorBadFileName = 64;       // an empty name or one holding a NUL byte

// DOS-style status codes (return values, never thrown).
inline constexpr int kDosOk = 0;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosNotSameDevice = 17;  // rename across file systems
inline constexpr int kDosGeneralFailure = 31;

// The DOS-style code for a host errno value.
int DosCodeFromErrno(int error);
// The program error number for a host errno value (one of the above).
int ProgramErrorFromErrno(int error);

}  // namespace platform
