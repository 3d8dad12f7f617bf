/*
 * Keeps the numbers of empty data records in a linked chain of index blocks, working through the
 * IndexStore so that changes belong to its transaction. A block holds its kind in byte 0, the next
 * block in bytes 1 and 2, the count in bytes 3 and 4, and two-byte numbers from byte 5. Taking and
 * adding touch only the first block, which the header names.
 */
#include "platform/datamanager/free_record_chain.h"

#include <algorithm>
#include <cstring>

#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"

namespace platform::datamanager {
namespace {

constexpr unsigned char kFreeRecordKind = 'P';

[[noreturn]] void Corrupt(const char* what) { throw ProgramError(kErrorIndexCorrupt, what); }

// The count is checked before it sizes a loop or a memmove, so a damaged one cannot lead past the
// 125 numbers, which end at byte 255.
int CheckedCount(const unsigned char* block) {
  if (block[0] != kFreeRecordKind) Corrupt("free-record block kind");
  const int count = LoadU16(block + 3);
  if (count < 1 || count > kFreeNumbersPerBlock) Corrupt("free-record block count");
  return count;
}

}  // namespace

std::uint16_t TakeFreeRecord(IndexStore& store) {
  const std::uint16_t head = LoadU16(store.Header() + kHeaderFirstFreeRecordBlock);
  if (head == 0) return 0;
  unsigned char* block = store.Write(head);
  const int count = CheckedCount(block);
  const std::uint16_t record = LoadU16(block + 5);
  if (record == 0) Corrupt("free record 0");
  if (count == 1) {
    // The next number is read before Free, which clears the block and reuses the same two bytes
    // for its own chain.
    const std::uint16_t next = LoadU16(block + 1);
    StoreU16(store.MutableHeader() + kHeaderFirstFreeRecordBlock, next);
    store.Free(head);
  } else {
    // Moves the rest down one place and zeroes the last: 4, 7, 9 becomes 7, 9, 0 with a count of
    // 2.
    std::memmove(block + 5, block + 7, static_cast<std::size_t>(count - 1) * 2);
    block[5 + 2 * (count - 1)] = 0;
    block[6 + 2 * (count - 1)] = 0;
    StoreU16(block + 3, static_cast<std::uint16_t>(count - 1));
  }
  return record;
}

void AddFreeRecord(IndexStore& store, std::uint16_t record) {
  const std::uint16_t head = LoadU16(store.Header() + kHeaderFirstFreeRecordBlock);
  if (head != 0) {
    const int count = CheckedCount(store.Read(head));
    if (count < kFreeNumbersPerBlock) {
      unsigned char* block = store.Write(head);
      int at = 0;
      while (at < count && LoadU16(block + 5 + 2 * at) < record) ++at;
      // A number already in the first block is not added twice; later blocks are not searched.
      if (at < count && LoadU16(block + 5 + 2 * at) == record) return;
      // Opens a gap at the sorted place. Adding 7 to 4, 9 gives at = 1, so 9 moves up one place
      // and 7 takes its slot.
      std::memmove(block + 7 + 2 * at, block + 5 + 2 * at, static_cast<std::size_t>(count - at) * 2);
      StoreU16(block + 5 + 2 * at, record);
      StoreU16(block + 3, static_cast<std::uint16_t>(count + 1));
      return;
    }
  }
  const std::uint32_t fresh = store.Allocate();
  unsigned char* block = store.Write(fresh);
  block[0] = kFreeRecordKind;
  StoreU16(block + 1, head);
  StoreU16(block + 3, 1);
  StoreU16(block + 5, record);
  StoreU16(store.MutableHeader() + kHeaderFirstFreeRecordBlock, static_cast<std::uint16_t>(fresh));
}

std::vector<std::uint16_t> ListFreeRecords(IndexStore& store, std::string& problem) {
  std::vector<std::uint16_t> records;
  std::vector<std::uint8_t> seen(store.BlockCount() + 1, 0);
  try {
    std::uint32_t block_number = LoadU16(store.Header() + kHeaderFirstFreeRecordBlock);
    while (block_number != 0) {
      // Block 1 is the header, so a chain block is 2 or higher. The range is tested before seen is
      // indexed, and a block met twice means a loop.
      if (block_number < 2 || block_number > store.BlockCount() || seen[block_number]) {
        problem = "free-record chain out of range or looping";
        return {};
      }
      seen[block_number] = 1;
      const unsigned char* block = store.Read(block_number);
      const int count = CheckedCount(block);
      for (int i = 0; i < count; ++i) records.push_back(LoadU16(block + 5 + 2 * i));
      block_number = LoadU16(block + 1);
    }
  } catch (const ProgramError& e) {
    // Damage found by Read or CheckedCount becomes the problem text, and the numbers gathered so
    // far are dropped.
    problem = e.what();
    return {};
  }
  return records;
}

}  // namespace platform::datamanager
