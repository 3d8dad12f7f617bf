#include "platform/files/file_exists.h"

#include <string>

#include "platform/files/dos_path.h"
#include "platform/io/file_errors.h"
#include "platform/io/host_file.h"

namespace platform {

int FileExists(std::string_view dos_name) {
  if (BadFileName(dos_name)) return io::kDosFileNotFound;
  io::Fd fd;
  if (const int error = io::Open(HostPath(dos_name), io::OpenMode::kProbe, fd)) return io::DosCode(error);
  // DOS refuses to open a directory as a file.
  return io::IsDirectory(fd.get()) ? io::kDosAccessDenied : io::kDosOk;
}

}  // namespace platform
