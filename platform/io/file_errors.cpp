/*
 * Two switches sort host errno values into error families, one giving status codes to return, the
 * other numbers to throw; RaiseFileError uses the second and adds the system's own text for the
 * errno.
 */
#include "platform/io/file_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/program_error.h"

namespace platform::io {

int DosCode(int error) {
  switch (error) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kDosAccessDenied;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    // Only this table sets EXDEV apart; FileErrorNumber lets it fall to kErrorDeviceIo.
    case EXDEV: return kDosNotSameDevice;
    default: return kDosGeneralFailure;
  }
}

int FileErrorNumber(int error) {
  switch (error) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kErrorPermissionDenied;
    case EMFILE:
    case ENFILE: return kErrorTooManyFiles;
    // A full disk or quota has its own number here, while DosCode answers kDosGeneralFailure for
    // both.
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    default: return kErrorDeviceIo;
  }
}

void RaiseFileError(int error, const std::string& what, const std::string& path) {
  throw ProgramError(FileErrorNumber(error), what + " " + path + ": " + std::strerror(error));
}

}  // namespace platform::io
