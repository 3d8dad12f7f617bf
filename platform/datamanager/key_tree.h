// The key tree of an index file: leaf blocks ("D") of entries (W bytes of key
// text, then a 2-byte record number) and upper blocks ("I") whose entries
// name a block below by the key text of its last entry. There are no sibling
// links: positions are paths from the root. Entries are ordered by key bytes
// (unsigned), then record number (unsigned). Every block met is checked, and
// a damaged one is the corrupt-index error, never undefined behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datamanager/index_store.h"

namespace platform::datamanager {

// Levels from the root to the leaves at most. A rebuild's tree of 65535
// blocks at two entries a block has 17; the DataManager's own may be a few
// deeper. An insert that would pass it is the index-full error.
inline constexpr int kMaxTreeDepth = 32;

// What a search compares entries with: key text (W bytes) and a record number.
struct EntryTarget {
  const unsigned char* key;
  std::uint16_t record;
};

// A place in the leaf level: the blocks from the root down and the entry
// index in each; the leaf index may equal the leaf's count (past its end).
struct TreePath {
  int depth = 0;
  std::uint32_t block[kMaxTreeDepth];
  int index[kMaxTreeDepth];
};

class KeyTree {
 public:
  KeyTree(IndexStore& store, int key_width);

  int KeyWidth() const { return width_; }
  int EntryLength() const { return entry_; }
  int EntriesPerBlock() const { return per_block_; }

  // The path to the first entry >= target (or > target when strict). Its
  // leaf index equals the leaf's count when there is no such entry.
  TreePath Seek(const EntryTarget& target, bool strict);
  // The entry a path points at, or null when it is past the last entry.
  const unsigned char* EntryAt(const TreePath& path);
  // Moves to the next / previous entry; false (path unchanged) at the end.
  bool StepNext(TreePath& path);
  bool StepPrevious(TreePath& path);
  // The entry after `at` when `at` is the entry at `index` of leaf block
  // `leaf` and not its last one: a step within one leaf, without a search
  // from the root (only that block is read). Null when that does not hold;
  // then Seek. `ahead_record` gets the record of the entry `ahead` entries
  // after the one returned (0 past the leaf's end), for reading ahead.
  const unsigned char* NextInLeaf(std::uint32_t leaf, int index, const EntryTarget& at, int ahead = 0,
                                  std::uint16_t* ahead_record = nullptr);

  // The record numbers of up to `count` entries of leaf block `leaf` from
  // entry `from` on (in leaf order; fewer at the leaf's end), for reading
  // ahead; nothing when that is not a cached leaf. Reads no block.
  int RecordsInLeaf(std::uint32_t leaf, int from, int count, std::uint16_t* records);

  // Adds an entry; the corrupt-index error when it is there already.
  void Insert(const EntryTarget& entry);
  // Removes an entry; the corrupt-index error when it is missing.
  void Remove(const EntryTarget& entry);

  std::uint16_t EntryRecord(const unsigned char* entry) const { return LoadU16(entry + width_); }

  // Checks the whole tree from the root (open check): block kinds and sizes,
  // the same depth for every leaf, entries in order, upper keys equal to
  // their block's last key, every block met once, every leaf entry naming a
  // record 1..record_count or, with record 0, one of the end entries
  // (end_keys, W bytes each; the final one last). Empty when sound.
  std::string CheckWhole(std::uint32_t record_count, const std::vector<std::string>& end_keys);

 private:
  const unsigned char* Node(std::uint32_t number);
  int Count(const unsigned char* node) const { return LoadU16(node + 1) / entry_; }
  const unsigned char* Entry(const unsigned char* node, int i) const { return node + 3 + i * entry_; }
  int CompareEntry(const unsigned char* entry, const EntryTarget& target) const;
  std::uint16_t LastRecordBelow(std::uint32_t number);
  std::uint32_t Root();
  void SetRoot(std::uint32_t number);
  void WriteNode(std::uint32_t number, unsigned char kind, const unsigned char* entries, int count);
  // Puts new contents into the block at path level, splitting, merging and
  // fixing the upper keys above it as needed.
  void Store(TreePath& path, int level, unsigned char kind, const unsigned char* entries, int count);
  bool ShiftToNeighbour(TreePath& path, int level, unsigned char kind, const unsigned char* entries, int count);
  void Rebalance(TreePath& path, int level, unsigned char kind, const unsigned char* entries, int count);
  void ShrinkRoot();

  IndexStore& store_;
  int width_;
  int entry_;
  int per_block_;
  int min_fill_;
};

}  // namespace platform::datamanager
