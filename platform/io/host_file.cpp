/*
 * Wraps the host's file calls in two layers. The free functions return 0 or an errno, and the four
 * that move data share one loop, Whole, that carries on after interrupted or partial calls. File
 * sits on top and hands a non-zero result to RaiseFileError with its path. For replacing a file,
 * CreateBeside makes a temporary file in the target's directory, and ReplaceFile renames it into
 * place and syncs that directory.
 */
#include "platform/io/host_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io/file_errors.h"

namespace platform::io {
namespace {

// Open adds O_CLOEXEC to whatever this gives, so that flag is not repeated here.
int Flags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return O_RDONLY;
    // O_NONBLOCK stays set on the descriptor after the open, so a later read of an empty pipe that
    // still has a writer fails with EAGAIN instead of waiting.
    case OpenMode::kProbe: return O_RDONLY | O_NONBLOCK;
    case OpenMode::kReadWrite: return O_RDWR;
    case OpenMode::kCreate: return O_RDWR | O_CREAT;
    case OpenMode::kReplace: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kAppend: return O_WRONLY | O_CREAT | O_APPEND;
  }
  // Reached only by a value outside the enum.
  return O_RDONLY;
}

}  // namespace

// The mask 07777 keeps the permission, set-id and sticky bits and drops the file type. Any failure
// of stat, not just a missing file, leads to the new-file mode.
mode_t ReplacementMode(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // umask can only be read by setting it, so it is set and put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // With a umask of 027 this gives 0640.
  return 0666 & ~mask;
}

// Drops the result of close. A caller that must know whether the close failed uses Close instead.
void Fd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The descriptor is released before the close, so the destructor cannot close the same number
// again, even when the close fails. Closing an empty Fd answers 0.
int Fd::Close() {
  if (fd_ < 0) return 0;
  const int fd = Release();
  // After EINTR the descriptor is gone all the same (Linux).
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

// On failure `out` keeps the descriptor it had; on success the assignment closes that one first.
// The mode 0666 counts only when a file is created, and the umask reduces it.
int Open(const std::string& path, OpenMode mode, Fd& out) {
  int fd;
  do {
    fd = ::open(path.c_str(), Flags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  out = Fd(fd);
  return 0;
}

namespace {

// Repeats one read or write call (`step`: bytes done so far -> the call's
// result) until `size` bytes are done, the file ends (reads) or it fails.
template <typename Step>
int Whole(std::size_t size, std::size_t& done, bool reading, Step step) {
  // Set before the first call, so on failure it still tells how many bytes were moved. A size of 0
  // makes no call at all.
  done = 0;
  while (done < size) {
    const ssize_t n = step(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A read of 100 bytes from a 60-byte file gets 60, then 0, and ends well with done = 60. A
    // write that moves nothing would loop for ever, so it counts as a full disk.
    if (n == 0) return reading ? 0 : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

// pread leaves the file's own position alone, so this does not disturb Read and Write on the same
// descriptor.
int ReadAt(int fd, void* buffer, std::size_t size, off_t offset, std::size_t& done) {
  auto* out = static_cast<char*>(buffer);
  return Whole(size, done, true, [&](std::size_t at) {
    return ::pread(fd, out + at, size - at, offset + static_cast<off_t>(at));
  });
}

// The count is not passed on: after an error, part of the bytes may already be in the file. On
// Linux a descriptor opened with kAppend writes at the end whatever the offset.
int WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  return Whole(size, done, false, [&](std::size_t at) {
    return ::pwrite(fd, in + at, size - at, offset + static_cast<off_t>(at));
  });
}

int Read(int fd, void* buffer, std::size_t size, std::size_t& done) {
  auto* out = static_cast<char*>(buffer);
  // `at` moves only the place in the buffer; the kernel advances the file position with each call.
  return Whole(size, done, true, [&](std::size_t at) { return ::read(fd, out + at, size - at); });
}

int Write(int fd, const void* buffer, std::size_t size) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  return Whole(size, done, false, [&](std::size_t at) { return ::write(fd, in + at, size - at); });
}

int Size(int fd, off_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  size = st.st_size;
  return 0;
}

int ForgetCached(int fd) {
  struct statx st {};
  // The values asked for are not used: AT_STATX_FORCE_SYNC is there to make the file system fetch
  // the attributes anew. The empty path with AT_EMPTY_PATH means the descriptor itself.
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE | STATX_MTIME, &st) != 0) return errno;
  // posix_fadvise returns its error number directly and does not set errno. Offset 0 and length 0
  // cover the whole file.
  return ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

int Truncate(int fd, off_t size) {
  while (::ftruncate(fd, size) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Flushes the data and what is needed to read it back, such as a new size, but not the times.
// Unlike Sync, it reports EINVAL and EROFS as errors.
int SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int Sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == EROFS ? 0 : errno;
  }
  return 0;
}

// Fails with EXDEV across file systems, which is why CreateBeside puts its file in the target's
// own directory.
int Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int Remove(const std::string& path) { return ::unlink(path.c_str()) != 0 ? errno : 0; }

// For "data/JOB.DAT" the template is "data/.JOB.DAT.new.XXXXXX"; a bare name stays in the current
// directory. The caller must rename or remove the file, since closing `out` does not delete it.
int CreateBeside(const std::string& target, std::string& temp_path, Fd& out) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string name = dir + "." + base + ".new.XXXXXX";
  // Overwrites the six X's in `name` and creates the file with mode 0600, hence the fchmod that
  // follows.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  (void)::fchmod(fd, ReplacementMode(target));
  temp_path = name;
  out = Fd(fd);
  return 0;
}

bool OnNetworkFileSystem(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return true;
  // The type of f_type differs between architectures; as unsigned long it compares equal to
  // constants with the top bit set, such as 0xFF534D42.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x6B414653UL:  // AFS
    case 0x5346414FUL:  // kernel AFS
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x0BD00BD0UL:  // Lustre
    case 0x01161970UL:  // GFS2
    case 0x7461636FUL:  // OCFS2
    case 0x20030528UL:  // OrangeFS
    case CODA_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool IsDirectory(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectoryPath(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows links, so a link whose target is missing counts as absent.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void SyncDirectoryOf(std::string_view path) {
  std::string dir(path);
  const std::size_t slash = dir.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
  } else if (slash == 0) {
    // Cutting "/name" at its slash would leave an empty path, so the root is named outright. "a/b"
    // becomes "a", and a bare name ".".
    dir = "/";
  } else {
    dir.resize(slash);
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// ---------------------------------------------------------------------------

File::File(std::string path, OpenMode mode) : path_(std::move(path)) {
  // Uses path_, not the parameter, which has been moved from by now.
  if (const int error = Open(path_, mode, fd_)) RaiseFileError(error, "cannot open", path_);
}

std::uint64_t File::Size() const {
  off_t size = 0;
  // The io:: prefix is needed because the member of the same name hides the free function.
  if (const int error = io::Size(fd_.get(), size)) RaiseFileError(error, "cannot stat", path_);
  return static_cast<std::uint64_t>(size);
}

std::size_t File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
  std::size_t done = 0;
  if (const int error = io::ReadAt(fd_.get(), buffer, size, static_cast<off_t>(offset), done))
    RaiseFileError(error, "cannot read", path_);
  return done;
}

std::string File::ReadAt(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  // The string is cut to the bytes read, so a read starting at or past the end gives an empty
  // string.
  bytes.resize(ReadAt(offset, bytes.data(), length));
  return bytes;
}

void File::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (const int error = io::WriteAt(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)))
    RaiseFileError(error, "cannot write", path_);
}

void File::Truncate(std::uint64_t size) {
  if (const int error = io::Truncate(fd_.get(), static_cast<off_t>(size)))
    RaiseFileError(error, "cannot truncate", path_);
}

void File::Sync() {
  if (const int error = io::Sync(fd_.get())) RaiseFileError(error, "cannot sync", path_);
}

// Raises a close error that the destructor would drop. A second call does nothing.
void File::Close() {
  if (const int error = fd_.Close()) RaiseFileError(error, "cannot close", path_);
}

void RemoveFile(const std::string& path) {
  if (const int error = Remove(path); error != 0 && error != ENOENT) RaiseFileError(error, "cannot delete", path);
}

void ReplaceFile(const std::string& from, const std::string& to) {
  // The directory is synced only after the rename has succeeded. The contents of `from` are not
  // synced here, so a caller that needs them on disk does that first.
  if (const int error = Rename(from, to)) RaiseFileError(error, "cannot rename", from);
  SyncDirectoryOf(to);
}

}  // namespace platform::io
