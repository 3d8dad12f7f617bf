#include "utilities/filecopy/filecopy_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "platform/io/host_file.h"

namespace utilities::filecopy {
namespace {

using platform::io::Fd;

// The host cannot copy between these two files itself.
bool HostCannotCopy(int error) {
  return error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == EBADF;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix() {
  static std::mt19937_64 rng{std::random_device{}() ^ static_cast<unsigned long long>(::getpid())};
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(6, 'A');
  for (char& c : s) c = kChars[rng() % (sizeof kChars - 1)];
  return s;
}

// The new file: without a name while it is written (O_TMPFILE) where the
// file system allows it, else a hidden name beside the destination.
struct NewFile {
  Fd fd;
  std::string name;  // "" while it has no name
};

void OpenNewFile(const std::string& destination, NewFile& out) {
  const std::string dir = DirectoryOf(destination);
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      out.fd = Fd(fd);
      return;
    }
  }
  std::string name = dir + "/." + BaseOf(destination) + ".new.XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    out.fd = Fd(fd);
    out.name = name;
  }
}

std::string LeftoverPrefix(const std::string& destination) { return "." + BaseOf(destination) + ".new."; }

// A new file of an earlier copy to this destination that was killed in the
// moment between naming it and putting it in place.
void RemoveLeftovers(const std::string& destination) {
  const std::string dir = DirectoryOf(destination), prefix = LeftoverPrefix(destination);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

// Gives the nameless new file its name: the destination's own when there is
// none yet (the copy is then in place at once), else a hidden name beside it
// for the rename. *in_place tells which.
int NameNewFile(const std::string& destination, bool destination_exists, NewFile& file, bool* in_place) {
  *in_place = false;
  if (!file.name.empty()) return 0;
  const std::string proc = "/proc/self/fd/" + std::to_string(file.fd.get());
  if (!destination_exists) {
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *in_place = true;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = DirectoryOf(destination) + "/" + LeftoverPrefix(destination) + RandomSuffix();
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.name = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The new file takes the destination's place in one step. Exchanging the
// two names and then removing the old file's name does it without the
// write-back some file systems start on a rename over an existing file;
// where the exchange is not offered, a plain rename.
int PutInPlace(std::string& name, const std::string& destination) {
  if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(name.c_str());  // the old destination
    name.clear();
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOENT) return errno;
  return ::rename(name.c_str(), destination.c_str()) == 0 ? 0 : errno;
}

void Discard(NewFile& file) {
  if (!file.name.empty()) ::unlink(file.name.c_str());
  file.name.clear();
}

}  // namespace

int ChunkedFileCopy(int source_fd, int destination_fd, std::int64_t from, std::int64_t size,
                    std::int64_t* copied) {
  std::vector<char> chunk(static_cast<std::size_t>(kChunkBytes));
  std::int64_t at = from;
  std::int64_t remaining = size;
  int error = 0;
  while (remaining > 0) {
    const std::int64_t want = std::min(kChunkBytes, remaining);
    const ssize_t got = ::pread(source_fd, chunk.data(), static_cast<std::size_t>(want), at);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;  // the source ended early
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::pwrite(destination_fd, chunk.data() + put, static_cast<std::size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        break;
      }
      put += n;
    }
    if (error != 0) break;
    at += got;
    remaining -= got;
  }
  if (copied) *copied = at - from;
  return error;
}

int HostFileCopy(int source_fd, int destination_fd, std::int64_t size, bool* host_failed,
                 std::int64_t* copied) {
  if (host_failed) *host_failed = false;
  // A file system that shares blocks copies the whole file at once.
  struct stat st {};
  if (::fstat(source_fd, &st) == 0 && st.st_size == size && ::ioctl(destination_fd, FICLONE, source_fd) == 0) {
    if (copied) *copied = size;
    return 0;
  }
  ::posix_fadvise(source_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  loff_t in = 0, out = 0;
  std::int64_t remaining = size;
  while (remaining > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, 1 << 30));
    const ssize_t n = ::copy_file_range(source_fd, &in, destination_fd, &out, want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (HostCannotCopy(errno)) {
        std::int64_t rest = 0;
        const int error = ChunkedFileCopy(source_fd, destination_fd, in, remaining, &rest);
        if (copied) *copied = in + rest;
        return error;
      }
      if (host_failed) *host_failed = true;
      if (copied) *copied = in;
      return errno;
    }
    if (n == 0) break;  // the source ended early
    remaining -= n;
  }
  if (copied) *copied = in;
  return 0;
}

CopyOutcome CopyReplacing(const std::string& source, const std::string& destination, CopyWay way) {
  CopyOutcome outcome;
  RemoveLeftovers(destination);
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) {
    outcome.error = errno;
    return outcome;
  }
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) {
    outcome.error = errno;
    return outcome;
  }
  NewFile file;
  OpenNewFile(destination, file);
  if (!file.fd.valid()) {
    outcome.error = errno;
    return outcome;
  }
  const std::int64_t size = st.st_size;
  int error = way == CopyWay::kHost
                  ? HostFileCopy(in.get(), file.fd.get(), size, &outcome.host_failed, &outcome.size)
                  : ChunkedFileCopy(in.get(), file.fd.get(), 0, size, &outcome.size);
  if (error == 0 && ::fchmod(file.fd.get(), platform::io::ReplacementMode(destination)) != 0) error = errno;
  // The old destination, held open, is freed only after it has been
  // replaced, so that nothing slow happens while the new file has a name of
  // its own.
  Fd old(::open(destination.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const bool destination_exists = old.valid() || errno != ENOENT;
  bool in_place = false;
  if (error == 0) error = NameNewFile(destination, destination_exists, file, &in_place);
  // A write the file system reports only at the close fails the copy before
  // the destination is touched.
  if (const int closed = file.fd.Close(); error == 0) error = closed;
  if (error == 0 && !in_place) error = PutInPlace(file.name, destination);
  if (error == 0) file.name.clear();  // it is the destination now
  if (error != 0 && in_place) ::unlink(destination.c_str());
  Discard(file);
  outcome.error = error;
  return outcome;
}

}  // namespace utilities::filecopy
