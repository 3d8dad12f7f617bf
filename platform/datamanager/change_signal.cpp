#include "platform/datamanager/change_signal.h"

#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <atomic>
#include <bit>

#include "platform/datamanager/file_io.h"
#include "platform/datamanager/index_store.h"

namespace platform::datamanager {
namespace {

static_assert(kHeaderChangeCounter % 8 == 0, "the counter must be naturally aligned for one atomic load");
static_assert(kHeaderChangeCounter + 8 <= kHeaderFieldBytes && kHeaderHeldFlag < kHeaderFieldBytes);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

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

void WriteCounterBytes(int fd, const unsigned char* value, int first, int count) {
  WriteAt(fd, value + first, static_cast<std::size_t>(count), kHeaderChangeCounter + first);
}

}  // namespace

std::uint64_t ReadChangeCounter(int index_fd) {
  unsigned char bytes[8];
  ReadExactlyAt(index_fd, bytes, sizeof bytes, kHeaderChangeCounter);
  return LoadU64(bytes);
}

// Byte 0 of the counter (the lowest, little-endian) carries the odd bit. It
// is set before any other byte changes and cleared last, each time by a
// one-byte write, so a reader sees an even value only once all eight bytes
// are in place.
std::uint64_t BeginChange(int index_fd, std::uint64_t current) {
  const std::uint64_t odd = RunningCounter(current);
  unsigned char value[8];
  StoreU64(value, odd);
  // From even, only the odd bit changes; from odd, byte 0 stays odd while
  // the rest changes.
  WriteCounterBytes(index_fd, value, 0, (current & 1) == 0 ? 1 : 8);
  return odd;
}

std::uint64_t EndChange(int index_fd, std::uint64_t odd) {
  const std::uint64_t even = odd + 1;
  unsigned char value[8];
  StoreU64(value, even);
  // A carry out of byte 0 goes first, while byte 0 still reads odd.
  if ((odd & 0xFF) == 0xFF) WriteCounterBytes(index_fd, value, 1, 7);
  WriteCounterBytes(index_fd, value, 0, 1);
  return even;
}

std::uint64_t AnnounceChange(int index_fd) {
  return EndChange(index_fd, BeginChange(index_fd, ReadChangeCounter(index_fd)));
}

ChangeSignal::~ChangeSignal() { Detach(); }

void ChangeSignal::Detach() {
  if (page_ != nullptr) ::munmap(const_cast<unsigned char*>(page_), length_);
  page_ = nullptr;
  length_ = 0;
}

bool ChangeSignal::Attach(int index_fd) {
  Detach();
  network_ = OnNetworkFileSystem(index_fd);
  if (network_) return false;
  // A mapping of bytes beyond the end of the file faults: only an index
  // that has its header is mapped (the DataManager never shortens one below
  // it).
  struct stat st;
  if (::fstat(index_fd, &st) != 0 || st.st_size < kBlockSize) return false;
  void* p = ::mmap(nullptr, kHeaderFieldBytes, PROT_READ, MAP_SHARED, index_fd, 0);
  if (p == MAP_FAILED) return false;
  page_ = static_cast<const unsigned char*>(p);
  length_ = kHeaderFieldBytes;
  return true;
}

std::uint64_t ChangeSignal::Counter() const {
  auto* word = reinterpret_cast<std::uint64_t*>(const_cast<unsigned char*>(page_ + kHeaderChangeCounter));
  std::uint64_t v = std::atomic_ref<std::uint64_t>(*word).load(std::memory_order_acquire);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

bool ChangeSignal::Held() const {
  auto* flag = const_cast<unsigned char*>(page_ + kHeaderHeldFlag);
  return std::atomic_ref<unsigned char>(*flag).load(std::memory_order_acquire) != 0;
}

}  // namespace platform::datamanager
