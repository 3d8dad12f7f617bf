/*
 * Builds the bytes of a whole index in memory, bottom up. Block 1 is the header, block 2 the
 * free-record block, and the tree starts at block 3 with its leaves. Each finished level yields
 * one entry per block for the level above. The header is encoded last and put in front, because it
 * needs the number of the root.
 */
#include "platform/datamanager/empty_index.h"

#include <vector>

namespace platform::datamanager {

namespace ix = platform::index;

std::string EmptyFileIndex(const ix::IndexFileSpec& spec) {
  std::vector<ix::IndexEntry> level;
  for (const std::string& key : ix::EndEntryKeys(spec)) level.push_back(ix::IndexEntry{key, 0});
  level.push_back(ix::IndexEntry{ix::FinalEndEntryKey(spec.key_width), 0});
  const std::size_t per_block = static_cast<std::size_t>(spec.EntriesPerBlock());

  std::string blocks = ix::EncodeFreeRecordBlock(ix::FreeRecordBlock{0, {1}});
  int next_record = 3;  // after the header and the free-record block
  bool leaf = true;
  // Each level's blocks, then one level up, until a level of one block; at
  // least one upper level.
  while (true) {
    std::vector<ix::IndexEntry> above;
    for (std::size_t i = 0; i < level.size(); i += per_block) {
      ix::TreeBlock block{leaf ? ix::TreeBlockKind::kLeaf : ix::TreeBlockKind::kUpper, {}};
      for (std::size_t j = i; j < level.size() && j < i + per_block; ++j) block.entries.push_back(level[j]);
      blocks += ix::EncodeTreeBlock(block, spec.key_width);
      // The parent entry takes the last key of the block and the block's own number.
      above.push_back(ix::IndexEntry{block.entries.back().key, static_cast<std::uint16_t>(next_record)});
      ++next_record;
    }
    // A single leaf block still gets an upper block above it. With five entries and two per block,
    // the leaves are 3 to 5, the next level 6 and 7, and the root 8. Levels shrink only if a block
    // holds at least two entries.
    if (!leaf && above.size() < 2) break;
    level = std::move(above);
    leaf = false;
  }
  const int root = next_record - 1;
  return ix::EncodeIndexHeader(ix::MakeRebuildHeader(spec, static_cast<std::uint16_t>(root), 1, true)) + blocks;
}

}  // namespace platform::datamanager
