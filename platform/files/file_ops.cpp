/*
 * Each call checks the names, maps them to host paths, acts, and syncs the directory only after
 * success.
 */
#include "platform/files/file_ops.h"

#include <string>

#include "platform/files/dos_path.h"
#include "platform/io/file_errors.h"
#include "platform/io/host_file.h"

namespace platform {

int DeleteFile(std::string_view dos_name) {
  if (BadFileName(dos_name)) return io::kDosFileNotFound;
  const std::string path = HostPath(dos_name);
  // Keeps directories away from Remove, so even an empty one is answered with kDosAccessDenied.
  if (io::IsDirectoryPath(path)) return io::kDosAccessDenied;
  if (const int error = io::Remove(path)) return io::DosCode(error);
  io::SyncDirectoryOf(path);
  return io::kDosOk;
}

int RenameReplacing(std::string_view from_dos_name, std::string_view to_dos_name) {
  if (BadFileName(from_dos_name) || BadFileName(to_dos_name)) return io::kDosFileNotFound;
  const std::string to = HostPath(to_dos_name);
  if (const int error = io::Rename(HostPath(from_dos_name), to)) return io::DosCode(error);
  io::SyncDirectoryOf(to);
  return io::kDosOk;
}

// The io:: prefix matters: unqualified, the name would find this function and recurse without end.
void SyncDirectoryOf(std::string_view host_path) { io::SyncDirectoryOf(host_path); }

}  // namespace platform
