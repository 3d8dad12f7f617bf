// What a failed host file call means to the programs: the one table from
// errno to the file error numbers of program_error.h (raised as program
// errors) and to the DOS-style codes that the status-returning file calls
// give back.
#pragma once

#include <string>

namespace platform::io {

// DOS-style status codes (return values, never thrown).
inline constexpr int kDosOk = 0;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosNotSameDevice = 17;  // rename across file systems
inline constexpr int kDosGeneralFailure = 31;

// The DOS-style code for a host errno value.
int DosCode(int error);
// The file error number (program_error.h) for a host errno value.
int FileErrorNumber(int error);
// Raises the file error of `error`: "what path: reason".
[[noreturn]] void RaiseFileError(int error, const std::string& what, const std::string& path);

}  // namespace platform::io
