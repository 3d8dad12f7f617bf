#include "platform/datamanager/change_signal.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>

#include "platform/datamanager/file_io.h"

namespace platform::datamanager {
namespace {

constexpr std::size_t kSharedSize = 64;

bool OnNetworkFileSystem(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return true;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x6B414653UL:  // AFS
    case CODA_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

std::string SignalName(const struct stat& st) {
  char name[96];
  std::snprintf(name, sizeof name, "/suite-dm-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return name;
}

}  // namespace

void RemoveChangeSignal(const std::string& index_path) {
  struct stat st;
  if (::stat(index_path.c_str(), &st) == 0) ::shm_unlink(SignalName(st).c_str());
}

ChangeSignal::~ChangeSignal() {
  if (shared_ != nullptr) ::munmap(shared_, kSharedSize);
  if (fd_ >= 0) ::close(fd_);
}

bool ChangeSignal::Orphaned() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

bool ChangeSignal::Attach(int index_fd) {
  if (shared_ != nullptr) {
    ::munmap(shared_, kSharedSize);
    shared_ = nullptr;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
  network_ = OnNetworkFileSystem(index_fd);
  if (network_) return false;
  struct stat st;
  if (::fstat(index_fd, &st) != 0) return false;
  const std::string name = SignalName(st);
  // Writable by whoever may write the index itself, and by nobody else: the
  // creator gives it the index file's permission bits (others cannot change
  // them, and need not).
  const mode_t mode = st.st_mode & 0666;
  Fd fd(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
  if (!fd.valid()) return false;
  (void)::fchmod(fd.get(), mode);
  struct stat shm;
  if (::fstat(fd.get(), &shm) != 0) return false;
  // Only ever grown, never shrunk, so the mapping stays backed.
  if (shm.st_size < static_cast<off_t>(kSharedSize) && ::ftruncate(fd.get(), kSharedSize) != 0) return false;
  void* p = ::mmap(nullptr, kSharedSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (p == MAP_FAILED) return false;
  shared_ = static_cast<Shared*>(p);
  fd_ = fd.Release();
  return true;
}

void ChangeSignal::BeginWrite() {
  const std::uint64_t v = shared_->counter.load(std::memory_order_relaxed);
  shared_->counter.store(v + 1 + (v & 1), std::memory_order_seq_cst);
}

std::uint64_t ChangeSignal::EndWrite() {
  const std::uint64_t v = shared_->counter.load(std::memory_order_relaxed);
  const std::uint64_t even = (v & 1) ? v + 1 : v + 2;
  shared_->counter.store(even, std::memory_order_seq_cst);
  return even;
}

}  // namespace platform::datamanager
