/*
 * Opens the finished file read-only, syncs its data, then its directory, and turns a ProgramError
 * into a status.
 */
#include "platform/files/net_file_service.h"

#include <string>

#include "platform/files/dos_path.h"
#include "platform/files/file_ops.h"
#include "platform/files/random_file.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"

namespace platform {

void NetFileService(std::string_view name, int& status) {
  // Takes off one NUL only; a name still holding another is refused just below.
  if (!name.empty() && name.back() == '\0') name.remove_suffix(1);
  if (BadFileName(name)) {
    status = io::kDosFileNotFound;
    return;
  }
  try {
    // Length 1 is the smallest RandomFile accepts; no record is read.
    RandomFile file(name, 1, RandomFile::Mode::kReadOnly);
    file.Sync();
    SyncDirectoryOf(file.host_path());
    status = io::kDosOk;
  } catch (const ProgramError& e) {
    // Other errors, such as kErrorTooManyFiles, become kDosGeneralFailure.
    status = e.number() == kErrorFileNotFound       ? io::kDosFileNotFound
             : e.number() == kErrorPathNotFound     ? io::kDosPathNotFound
             : e.number() == kErrorPermissionDenied ? io::kDosAccessDenied
                                                    : io::kDosGeneralFailure;
  }
}

}  // namespace platform
