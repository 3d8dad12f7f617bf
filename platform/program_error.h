// A numbered program error: thrown where a fault is found, caught by the
// program's one error trap. Statuses are return values, never exceptions.
//
// Below it, the one table of the numbers the platform raises; every layer
// names them from here.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class ProgramError : public std::runtime_error {
 public:
  explicit ProgramError(int number, const std::string& detail = "")
      : std::runtime_error(detail.empty() ? "program error " + std::to_string(number)
                                          : "program error " + std::to_string(number) + ": " + detail),
        number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Printer faults, answered by the print frame's retry.
inline constexpr int kPrinterTimeOut = 24;
inline constexpr int kPrinterDeviceFault = 25;
inline constexpr int kPrinterOutOfPaper = 27;

// The DataManager's own errors, handed back in a call's error number (the
// caller raises them); the call's status then holds the same number.
inline constexpr int kErrorDataManagerIo = 30;  // a read, write, sync or lock of a data, index or journal file failed
inline constexpr int kErrorIndexCorrupt = 31;   // damage met during an operation (a bad block, an entry naming an
                                                // empty record, an index shortened or replaced by another layout)
inline constexpr int kErrorRecordLength = 32;   // the record buffer is not the file's record length
inline constexpr int kErrorDataFileFull = 33;   // insert beyond 65535 records
inline constexpr int kErrorJournal = 34;        // a rollback journal cannot be opened
inline constexpr int kErrorIndexFull = 35;      // the index would pass 65535 blocks or its deepest tree

// A fault that is no numbered error of its own (a call the code itself got
// wrong, a library's exception).
inline constexpr int kErrorInternal = 51;

// File errors: what a failed host file call means (io/file_errors.h maps
// errno to them), and the misuse of a record file.
inline constexpr int kErrorFileNotFound = 53;      // the file does not exist (open without create)
inline constexpr int kErrorDeviceIo = 57;          // any other read, write, sync or rename failure
inline constexpr int kErrorBadRecordLength = 59;   // record of the wrong length, or length < 1
inline constexpr int kErrorDiskFull = 61;          // no space left (or quota)
inline constexpr int kErrorBadRecordNumber = 63;   // record number below 1
inline constexpr int kErrorBadFileName = 64;       // an empty name or one holding a NUL byte
inline constexpr int kErrorTooManyFiles = 67;      // the process has no file descriptor left
inline constexpr int kErrorPermissionDenied = 70;  // the file or directory refuses the access
inline constexpr int kErrorPathAccess = 75;        // path/file access error (a program switch that failed)
inline constexpr int kErrorPathNotFound = 76;      // a directory on the way does not exist

// The index writer and the key layout.
inline constexpr int kErrorKeyListTooLong = 121;    // an index header's key description too long
inline constexpr int kErrorBadKeyDefinition = 122;  // keys that cannot be indexed (more than 10 segments, ...)
inline constexpr int kErrorTooManyRecords = 163;    // a data file of more than 65535 records

}  // namespace platform
