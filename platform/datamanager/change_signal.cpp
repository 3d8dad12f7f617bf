#include "platform/datamanager/change_signal.h"

#include <sys/stat.h>

#include "platform/datamanager/file_io.h"
#include "platform/datamanager/index_store.h"

namespace platform::datamanager {
namespace {

static_assert(kHeaderChangeCounter + 8 <= kHeaderFieldBytes && kHeaderHeldFlag < kHeaderFieldBytes);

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

void MoveCounterToOdd(int index_fd, std::uint64_t current, std::uint64_t odd) {
  if ((current & 1) == 0) current = BeginChange(index_fd, current);
  if (current == odd) return;
  unsigned char value[8];
  StoreU64(value, odd);
  // Odd to odd: byte 0 reads odd whichever bytes are in place.
  WriteCounterBytes(index_fd, value, 0, 8);
}

bool ChangeSignal::Attach(int index_fd) {
  view_.Unmap();
  network_ = io::OnNetworkFileSystem(index_fd);
  if (network_) return false;
  struct stat st;
  if (::fstat(index_fd, &st) != 0 || st.st_size < kBlockSize) return false;
  return view_.Map(index_fd, kHeaderFieldBytes);
}

bool ChangeSignal::Read(std::uint64_t& counter, bool& held) const {
  // Offsets 16-23 (the hold flag last) and 24-31 (the counter).
  static_assert(kHeaderHeldFlag == 23 && kHeaderChangeCounter == 24);
  unsigned char bytes[16];
  if (!view_.Load(16, bytes, 2)) return false;
  held = bytes[7] != 0;
  counter = LoadU64(bytes + 8);
  return true;
}

}  // namespace platform::datamanager
