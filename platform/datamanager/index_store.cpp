/*
 * Caches the blocks of an index file in memory, numbered from 1 with the header as block 1, and
 * collects changes to them until they are written together. Blocks are read from the file when
 * first asked for, unless LoadAll or Install has supplied them. A change runs from Begin through
 * Write, Allocate and Free to AddChanges, which copies the changed blocks for the journal, and
 * WriteChanges, which writes them to the index; EndTransaction or Abort closes it. The serial
 * rises with every change to the cache, the generation only when the cache as a whole is dropped
 * or reloaded.
 */
#include "platform/datamanager/index_store.h"

#include <algorithm>
#include <cstring>

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/file_io.h"
#include "platform/program_error.h"

namespace platform::datamanager {
namespace {

[[noreturn]] void Corrupt(const char* what) { throw ProgramError(kErrorIndexCorrupt, what); }

}  // namespace

// Only the flags are cleared; the memory stays for reuse, and later reads fetch each block again.
void IndexStore::Drop() {
  std::fill(loaded_.begin(), loaded_.end(), 0);
  header_known_ = false;
  ++generation_;
  ++serial_;
}

// A cheap test that reads just the leading header fields. Even when they match the cache, an odd
// change counter or a set held flag means the cache is not to be relied on.
bool IndexStore::StillCurrent() {
  if (!header_known_ || in_transaction_ || blocks_.size() < 2) return false;
  unsigned char live[kHeaderFieldBytes];
  if (ReadAt(fd_, live, sizeof live, 0) != sizeof live) return false;
  if (std::memcmp(live, blocks_[1].data(), sizeof live) != 0) return false;
  return (LoadU64(live + kHeaderChangeCounter) & 1) == 0 && live[kHeaderHeldFlag] == 0;
}

// Changes the cached header without marking it dirty, so this alone does not make WriteChanges
// write it.
void IndexStore::SetCachedCounter(std::uint64_t counter) {
  ++serial_;
  StoreU64(blocks_[1].data() + kHeaderChangeCounter, counter);
}

void IndexStore::EnsureCapacity(std::uint32_t count) {
  // Slot 0 is unused, hence one more than the count. The arrays only ever grow.
  if (blocks_.size() < count + 1) {
    blocks_.resize(count + 1);
    loaded_.resize(count + 1, 0);
    dirty_.resize(count + 1, 0);
  }
}

Block IndexStore::ReadLiveHeader() {
  Block header;
  if (ReadAt(fd_, header.data(), kBlockSize, 0) != kBlockSize) Corrupt("index header missing");
  return header;
}

bool IndexStore::HeaderIs(const Block& header) const {
  return HeaderKnown() && std::memcmp(header.data(), blocks_[1].data(), kBlockSize) == 0;
}

void IndexStore::Reload(const Block& header) {
  std::fill(loaded_.begin(), loaded_.end(), 0);
  ++generation_;
  ++serial_;
  const off_t size = FileSize(fd_);
  // Block numbers are stored in 16 bits, so an index has at most 65535 blocks.
  if (size % kBlockSize != 0 || size / kBlockSize > 65535) Corrupt("index size");
  block_count_ = static_cast<std::uint32_t>(size / kBlockSize);
  EnsureCapacity(block_count_);
  blocks_[1] = header;
  loaded_[1] = 1;
  header_known_ = true;
}

const Block& IndexStore::Refresh() {
  const Block header = ReadLiveHeader();
  // An unchanged header keeps every cached block; any difference in it discards them all.
  if (!HeaderIs(header)) Reload(header);
  return blocks_[1];
}

// Puts a block from the journal into the cache without marking it dirty. The block count is not
// raised, so Read refuses a number beyond it until SetBlockCount has run.
void IndexStore::Install(std::uint32_t number, const unsigned char* bytes) {
  if (number < 1 || number > 65535) Corrupt("journal block number out of range");
  EnsureCapacity(number);
  std::memcpy(blocks_[number].data(), bytes, kBlockSize);
  loaded_[number] = 1;
  ++serial_;
}

void IndexStore::SetBlockCount(std::uint32_t count) {
  EnsureCapacity(count);
  // Blocks past the new end lose their loaded flag. Going from 10 to 8 forgets 9 and 10, so old
  // contents do not reappear if the index grows again.
  for (std::uint32_t n = count + 1; n < loaded_.size(); ++n) loaded_[n] = 0;
  block_count_ = count;
  ++serial_;
}

// Forgets the blocks that Read fetched from the file. Install and LoadAll put nothing on this
// list.
void IndexStore::ForgetLoads() {
  for (std::uint32_t n : loaded_list_) {
    if (n < loaded_.size()) loaded_[n] = 0;
  }
  loaded_list_.clear();
  ++serial_;
}

void IndexStore::LoadAll() {
  const off_t size = FileSize(fd_);
  if (size % kBlockSize != 0 || size / kBlockSize > 65535 || size < kBlockSize) Corrupt("index size");
  block_count_ = static_cast<std::uint32_t>(size / kBlockSize);
  EnsureCapacity(block_count_);
  ++generation_;
  ++serial_;
  std::vector<unsigned char> all(static_cast<std::size_t>(size));
  if (ReadAt(fd_, all.data(), all.size(), 0) != all.size()) Corrupt("index shorter than its blocks");
  for (std::uint32_t n = 1; n <= block_count_; ++n) {
    std::memcpy(blocks_[n].data(), all.data() + static_cast<std::size_t>(n - 1) * kBlockSize, kBlockSize);
    loaded_[n] = 1;
  }
  header_known_ = true;
}

const unsigned char* IndexStore::Read(std::uint32_t number) {
  if (number < 1 || number > block_count_) Corrupt("block number out of range");
  if (!loaded_[number]) {
    // Another program may have shortened the file since its size was taken.
    if (ReadAt(fd_, Slot(number), kBlockSize, static_cast<off_t>(number - 1) * kBlockSize) != kBlockSize)
      Corrupt("index shorter than its blocks");
    loaded_[number] = 1;
    loaded_list_.push_back(number);
  }
  return Slot(number);
}

// The block is loaded first because callers often change only part of it. The dirty flag keeps
// each number on the list once, however often it is written.
unsigned char* IndexStore::Write(std::uint32_t number) {
  Read(number);
  ++serial_;
  if (!dirty_[number]) {
    dirty_[number] = 1;
    dirty_list_.push_back(number);
  }
  return Slot(number);
}

std::uint32_t IndexStore::Allocate() {
  unsigned char* header = MutableHeader();
  const std::uint16_t free_head = LoadU16(header + kHeaderFreeIndexBlock);
  std::uint32_t number;
  if (free_head != 0) {
    if (free_head < 2 || free_head > block_count_) Corrupt("free index chain out of range");
    unsigned char* block = Write(free_head);
    if (block[0] != kFreeIndexKind) Corrupt("free index chain damaged");
    // Takes the first block off the free chain by moving the header on to the one it names as
    // next.
    StoreU16(MutableHeader() + kHeaderFreeIndexBlock, LoadU16(block + 1));
    number = free_head;
  } else {
    if (block_count_ >= 65535) throw ProgramError(kErrorIndexFull, "index full");
    number = ++block_count_;
    EnsureCapacity(block_count_);
    // The file does not contain this block yet, so it is marked loaded before Write, whose Read
    // would otherwise fail on a short read.
    loaded_[number] = 1;
    Write(number);
  }
  // A reused block still holds its free mark and link, so the caller gets it cleared.
  std::memset(Slot(number), 0, kBlockSize);
  return number;
}

void IndexStore::Free(std::uint32_t number) {
  unsigned char* block = Write(number);
  std::memset(block, 0, kBlockSize);
  block[0] = kFreeIndexKind;
  unsigned char* header = MutableHeader();
  // The freed block goes to the front of the chain. If the header named 7 and 12 is freed, 12
  // points to 7 and the header names 12, which the next Allocate returns first.
  StoreU16(block + 1, LoadU16(header + kHeaderFreeIndexBlock));
  StoreU16(header + kHeaderFreeIndexBlock, static_cast<std::uint16_t>(number));
}

void IndexStore::Begin() {
  in_transaction_ = true;
  // Remembered so that Abort can take back blocks added at the end.
  base_count_ = block_count_;
  dirty_list_.clear();
}

void IndexStore::AddChanges(std::vector<JournalPage>& pages) {
  std::sort(dirty_list_.begin(), dirty_list_.end());
  for (std::uint32_t number : dirty_list_)
    pages.push_back(JournalPage{PageKind::kIndexBlock, number, std::string(reinterpret_cast<const char*>(Slot(number)), kBlockSize)});
}

void IndexStore::WriteChanges() {
  std::sort(dirty_list_.begin(), dirty_list_.end());
  // Runs of neighbouring blocks go out in one write.
  std::vector<unsigned char> run;
  std::size_t i = 0;
  while (i < dirty_list_.size()) {
    // With 3, 4, 5 and 9 changed, blocks 3 to 5 go out in one write at offset 2 * kBlockSize, then
    // 9 alone.
    std::size_t j = i + 1;
    while (j < dirty_list_.size() && dirty_list_[j] == dirty_list_[j - 1] + 1) ++j;
    const std::uint32_t first = dirty_list_[i];
    if (j - i == 1) {
      WriteAt(fd_, Slot(first), kBlockSize, static_cast<off_t>(first - 1) * kBlockSize);
    } else {
      run.resize((j - i) * kBlockSize);
      for (std::size_t k = i; k < j; ++k) std::memcpy(run.data() + (k - i) * kBlockSize, Slot(dirty_list_[k]), kBlockSize);
      WriteAt(fd_, run.data(), run.size(), static_cast<off_t>(first - 1) * kBlockSize);
    }
    i = j;
  }
}

// The changed blocks stay loaded, as the cache now holds the new state.
void IndexStore::EndTransaction() {
  for (std::uint32_t n : dirty_list_) dirty_[n] = 0;
  dirty_list_.clear();
  in_transaction_ = false;
}

// Changes were made in the cached blocks themselves and no old copy is kept, so the whole cache is
// dropped and read again from the file.
void IndexStore::Abort() {
  for (std::uint32_t n : dirty_list_) dirty_[n] = 0;
  dirty_list_.clear();
  in_transaction_ = false;
  block_count_ = base_count_;
  Drop();
}

}  // namespace platform::datamanager
