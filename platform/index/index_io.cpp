/*
 * Wraps positioned POSIX file calls so that a failure surfaces as a ProgramError with a number,
 * the path and the system's error text. HostFile owns one descriptor and hides partial transfers
 * and interrupted calls in its loops, while the free functions work on paths. A replacement meant
 * to survive a crash needs this order: write, Sync, Close, then ReplaceFile.
 */
#include "platform/index/index_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/program_error.h"

namespace platform::index {

void RaiseFileError(int err, const std::string& what, const std::string& path) {
  // An errno without a case of its own is reported as a device I/O error.
  int number = kErrorDeviceIo;
  switch (err) {
    case ENOENT: number = kErrorFileNotFound; break;
    case ENOSPC:
    case EDQUOT: number = kErrorDiskFull; break;
    case EACCES:
    case EPERM:
    case EROFS: number = kErrorPermissionDenied; break;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG: number = kErrorPathAccess; break;
    default: break;
  }
  throw ProgramError(number, what + " " + path + ": " + std::strerror(err));
}

HostFile::HostFile(const std::string& path, Mode mode) : path_(path) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead: flags |= O_RDONLY; break;
    case Mode::kReadWrite: flags |= O_RDWR; break;
    // The two create modes differ only in whether existing contents are dropped.
    case Mode::kCreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::kCreateKeep: flags |= O_RDWR | O_CREAT; break;
  }
  do {
    fd_ = ::open(path.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) RaiseFileError(errno, "cannot open", path);
}

HostFile::~HostFile() {
  // A close error is lost here, so a caller that must know of it calls Close first.
  if (fd_ >= 0) ::close(fd_);
}

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

std::uint64_t HostFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) RaiseFileError(errno, "cannot stat", path_);
  return static_cast<std::uint64_t>(st.st_size);
}

// A short result is not an error: the string is cut to the bytes got before the end of the file,
// so callers check its size.
std::string HostFile::ReadAt(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError(errno, "cannot read", path_);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

void HostFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress counts as a full disk, which also keeps the loop from
    // spinning.
    if (n <= 0) RaiseFileError(n < 0 ? errno : ENOSPC, "cannot write", path_);
    done += static_cast<std::size_t>(n);
  }
}

void HostFile::Sync() {
  if (::fsync(fd_) != 0) RaiseFileError(errno, "cannot sync", path_);
}

void HostFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the close, so that the destructor cannot close the same number again after a
  // failure.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseFileError(errno, "cannot close", path_);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // Any stat failure answers false, a denied directory included.
  return ::stat(path.c_str(), &st) == 0;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) RaiseFileError(errno, "cannot delete", path);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // data/x.idx gives data/, and x.idx gives an empty string.
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

void ReplaceFile(const std::string& from, const std::string& to) {
  // rename works only within one file system; across two it fails and raises.
  if (::rename(from.c_str(), to.c_str()) != 0) RaiseFileError(errno, "cannot rename", from);
  const std::string dir = DirectoryOf(to).empty() ? "." : DirectoryOf(to);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: some file systems refuse to sync a directory
    ::close(fd);
  }
}

}  // namespace platform::index
