#include "platform/datamanager/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"

namespace platform::datamanager {

void Fd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Fd OpenReadWrite(const std::string& path, bool create) {
  int flags = O_RDWR | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return Fd(fd);
}

void ThrowIo(const char* what) {
  throw ProgramError(kErrorDataManagerIo, std::string(what) + ": " + std::strerror(errno));
}

std::size_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIo("read");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void ReadExactlyAt(int fd, void* buffer, std::size_t size, off_t offset) {
  if (ReadAt(fd, buffer, size, offset) != size) {
    errno = EIO;
    ThrowIo("short read");
  }
}

void WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, in + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIo("write");
    }
    done += static_cast<std::size_t>(n);
  }
}

void Truncate(int fd, off_t size) {
  while (::ftruncate(fd, size) != 0) {
    if (errno != EINTR) ThrowIo("truncate");
  }
}

void SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) ThrowIo("sync");
  }
}

void SyncDirectory(const std::string& path) {
  Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());  // best effort: some file systems refuse
}

off_t FileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowIo("stat");
  return st.st_size;
}

}  // namespace platform::datamanager
