/*
 * Turns the error numbers that the io layer returns, zero meaning success, into the DataManager's
 * exceptions by way of ThrowIo. Opening is the exception: it reports through errno and an invalid
 * Fd. ReadAt hands a short count back to its caller, while ReadExactlyAt builds on it and treats
 * the same count as a failure.
 */
#include "platform/datamanager/file_io.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/program_error.h"

namespace platform::datamanager {

Fd OpenReadWrite(const std::string& path, bool create) {
  Fd fd;
  // errno is written only on failure, so it means something only when the returned Fd is invalid.
  if (const int error = io::Open(path, create ? io::OpenMode::kCreate : io::OpenMode::kReadWrite, fd)) errno = error;
  return fd;
}

void ThrowIo(const char* what, int error) {
  throw ProgramError(kErrorDataManagerIo, std::string(what) + ": " + std::strerror(error));
}

std::size_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  std::size_t done = 0;
  if (const int error = io::ReadAt(fd, buffer, size, offset, done)) ThrowIo("read", error);
  return done;
}

void ReadExactlyAt(int fd, void* buffer, std::size_t size, off_t offset) {
  // A short read has no error number of its own, so EIO stands in for it.
  if (ReadAt(fd, buffer, size, offset) != size) ThrowIo("short read", EIO);
}

void WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  if (const int error = io::WriteAt(fd, buffer, size, offset)) ThrowIo("write", error);
}

void Truncate(int fd, off_t size) {
  if (const int error = io::Truncate(fd, size)) ThrowIo("truncate", error);
}

void SyncData(int fd) {
  if (const int error = io::SyncData(fd)) ThrowIo("sync", error);
}

void SyncDirectory(const std::string& path) { io::SyncDirectoryOf(path + "/"); }

void SyncBoth(int first_fd, int second_fd) {
  // Only a hint, so that the second file's data is on its way while the
  // first one's sync waits; the syncs that follow are what count.
  ::sync_file_range(first_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::sync_file_range(second_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  // The order holds on failure too: if this sync throws, the second file is not synced.
  SyncData(first_fd);
  SyncData(second_fd);
}

void ForgetCached(int fd) {
  if (const int error = io::ForgetCached(fd)) ThrowIo("revalidate", error);
}

off_t FileSize(int fd) {
  off_t size = 0;
  if (const int error = io::Size(fd, size)) ThrowIo("stat", error);
  return size;
}

}  // namespace platform::datamanager
