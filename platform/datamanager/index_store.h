// The blocks of one index file, as the DataManager sees them during one
// operation: read through a cache, changed in memory, and handed to the
// journal and the file at commit. The cache outlives an operation only while
// the index header is byte for byte the one it was filled under (every write
// bumps the header's change counter, so an unchanged header proves that no
// other process wrote in between), or once the journal's records of the
// writes since have been put into it (Install).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/datamanager/journal.h"
#include "platform/little_endian.h"

namespace platform::datamanager {

inline constexpr int kBlockSize = 256;
using Block = std::array<unsigned char, kBlockSize>;

// Kind byte of an index block freed by a merge; bytes 1-2 link the next one.
inline constexpr unsigned char kFreeIndexKind = 'F';

// Header fields the DataManager maintains (0-based offsets).
inline constexpr int kHeaderRoot = 1;
inline constexpr int kHeaderRecordCount = 11;
inline constexpr int kHeaderFirstFreeRecordBlock = 13;
inline constexpr int kHeaderRootAgain = 15;
// 32 bits: where in the journal the records end that the files hold (0: the
// journal starts again with the next write).
inline constexpr int kHeaderJournalEnd = 17;
inline constexpr int kHeaderFreeIndexBlock = 21;
// Non-zero while a process holds the file with op 19.
inline constexpr int kHeaderHeldFlag = 23;
// 8 bytes, odd while a write runs (see change_signal.h).
inline constexpr int kHeaderChangeCounter = 24;
// The header fields a reader without the lock compares (offsets 0-31).
inline constexpr int kHeaderFieldBytes = 32;

class IndexStore {
 public:
  IndexStore() = default;

  void SetFile(int fd) { fd_ = fd; }
  // Forgets every cached block.
  void Drop();
  // Reads the header; keeps the cache when the header is unchanged. Returns
  // the header bytes.
  const Block& Refresh();
  // The header as the file now holds it (one read).
  Block ReadLiveHeader();
  // Whether the cache holds a header, and whether it is `header`.
  bool HeaderKnown() const { return header_known_ && blocks_.size() > 1; }
  bool HeaderIs(const Block& header) const;
  // Forgets every cached block and starts again from `header`.
  void Reload(const Block& header);
  // Puts a block's new bytes, as a write left them in the file, into the
  // cache (a write of another process, from the journal).
  void Install(std::uint32_t number, const unsigned char* bytes);
  // The file's length in blocks after such a write.
  void SetBlockCount(std::uint32_t count);
  // Fills the cache with the whole file at once (used by the open check).
  void LoadAll();

  // For a read without the lock: whether the file's header fields are still
  // those the cache was filled under, with no write running (even change
  // counter) and no hold. One read of the file.
  bool StillCurrent();
  // Reads of the file since the last call; ForgetLoads drops the blocks
  // they read (a read without the lock that met a write).
  int TakeLoads() {
    const int loads = static_cast<int>(loaded_list_.size());
    loaded_list_.clear();
    return loads;
  }
  void ForgetLoads();
  // Changes whenever the cache is dropped.
  std::uint64_t Generation() const { return generation_; }
  // Changes whenever a cached block may have changed: a block handed out
  // for writing, or the cache dropped or refilled. While it stands, every
  // cached block holds the bytes it held before.
  std::uint64_t ChangeSerial() const { return serial_; }
  // Sets the change counter of the cached header (after the file got it).
  void SetCachedCounter(std::uint64_t counter);

  std::uint32_t BlockCount() const { return block_count_; }
  // A block in range 1..BlockCount(); throws the corrupt-index error outside.
  const unsigned char* Read(std::uint32_t number);
  // The block when the cache holds it, else null (no read).
  const unsigned char* Cached(std::uint32_t number) const {
    return number >= 1 && number <= block_count_ && number < loaded_.size() && loaded_[number] ? blocks_[number].data()
                                                                                                 : nullptr;
  }
  // The same block for changing: it goes to the journal and the file at
  // commit.
  unsigned char* Write(std::uint32_t number);
  const unsigned char* Header() { return Read(1); }
  unsigned char* MutableHeader() { return Write(1); }

  // A zeroed block: a freed one first, else one more at the end of the file.
  std::uint32_t Allocate();
  // Puts a block on the free chain (header offsets 21-22).
  void Free(std::uint32_t number);

  // One write: Begin, changes, then Commit or Abort.
  void Begin();
  bool InTransaction() const { return in_transaction_; }
  // The new bytes of every block changed, in block order, for the journal.
  void AddChanges(std::vector<JournalPage>& pages);
  off_t Length() const { return static_cast<off_t>(block_count_) * kBlockSize; }
  // Writes the changed blocks to the file; the cache now holds the new state.
  void WriteChanges();
  void EndTransaction();
  // Forgets the changes (the file was not touched).
  void Abort();

 private:
  void EnsureCapacity(std::uint32_t count);
  unsigned char* Slot(std::uint32_t number) { return blocks_[number].data(); }

  int fd_ = -1;
  std::uint32_t block_count_ = 0;
  std::vector<Block> blocks_;           // index by block number; [0] unused
  std::vector<std::uint8_t> loaded_;
  bool header_known_ = false;
  std::vector<std::uint32_t> loaded_list_;
  std::uint64_t generation_ = 0;
  std::uint64_t serial_ = 0;

  bool in_transaction_ = false;
  std::uint32_t base_count_ = 0;
  std::vector<std::uint8_t> dirty_;
  std::vector<std::uint32_t> dirty_list_;
};

}  // namespace platform::datamanager
