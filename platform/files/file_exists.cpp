#include "platform/files/file_exists.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_path.h"
#include "platform/files/file_errors.h"

namespace platform {

int FileExists(std::string_view dos_name) {
  if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) return kDosFileNotFound;
  const std::string path = HostPath(dos_name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DosCodeFromErrno(errno);
  // DOS refuses to open a directory as a file.
  struct stat st {};
  const bool is_dir = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  return is_dir ? kDosAccessDenied : kDosOk;
}

}  // namespace platform
