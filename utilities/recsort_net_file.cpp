/*
 * Flushes a named file and its directory to disk and reports the outcome as a DOS status, turning
 * a ProgramError into a code.
 */
#include "utilities/recsort_net_file.h"

#include <string>

#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/random_file.h"
#include "platform/program_error.h"

namespace utilities::recsort {

void NetFileService(std::string_view name, int& status) {
  // One closing zero byte is accepted and dropped; a name that is then empty or still holds a zero
  // byte is reported as not found without opening anything.
  if (!name.empty() && name.back() == '\0') name.remove_suffix(1);
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    status = platform::kDosFileNotFound;
    return;
  }
  try {
    platform::RandomFile file(name, 1, platform::RandomFile::Mode::kReadOnly);
    file.Sync();
    platform::SyncDirectoryOf(file.host_path());
    status = platform::kDosOk;
  } catch (const platform::ProgramError& e) {
    status = e.number() == platform::kErrorFileNotFound ? platform::kDosFileNotFound
             : e.number() == platform::kErrorPathNotFound ? platform::kDosPathNotFound
             : e.number() == platform::kErrorPermissionDenied ? platform::kDosAccessDenied
                                                               : platform::kDosGeneralFailure;
  }
}

}  // namespace utilities::recsort
