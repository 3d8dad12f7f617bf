/*
 * Two separate tables turn host errno values into status codes to return or error numbers to
 * throw.
 */
#include "platform/files/file_errors.h"

#include <cerrno>

namespace platform {

int DosCodeFromErrno(int error) {
  switch (error) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case ENAMETOOLONG: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kDosAccessDenied;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EXDEV: return kDosNotSameDevice;
    default: return kDosGeneralFailure;
  }
}

// Zero has no case here and would come out as kErrorDeviceIo, so call this only after a failure.
int ProgramErrorFromErrno(int error) {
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
    // Only this table singles out a full disk or quota; DosCodeFromErrno answers
    // kDosGeneralFailure for both.
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    default: return kErrorDeviceIo;
  }
}

}  // namespace platform
