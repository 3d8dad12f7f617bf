#include "platform/files/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_path.h"
#include "platform/files/file_errors.h"

namespace platform {
namespace {

bool BadName(std::string_view name) { return name.empty() || name.find('\0') != std::string_view::npos; }

}  // namespace

int DeleteFile(std::string_view dos_name) {
  if (BadName(dos_name)) return kDosFileNotFound;
  const std::string path = HostPath(dos_name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (::unlink(path.c_str()) != 0) return DosCodeFromErrno(errno);
  SyncDirectoryOf(path);
  return kDosOk;
}

int RenameReplacing(std::string_view from_dos_name, std::string_view to_dos_name) {
  if (BadName(from_dos_name) || BadName(to_dos_name)) return kDosFileNotFound;
  const std::string from = HostPath(from_dos_name);
  const std::string to = HostPath(to_dos_name);
  if (::rename(from.c_str(), to.c_str()) != 0) return DosCodeFromErrno(errno);
  SyncDirectoryOf(to);
  return kDosOk;
}

void SyncDirectoryOf(std::string_view host_path) {
  std::string dir(host_path);
  const std::size_t slash = dir.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
  } else if (slash == 0) {
    dir = "/";
  } else {
    dir.resize(slash);
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace platform
