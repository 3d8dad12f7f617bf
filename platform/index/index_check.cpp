/*
 * Validates an index image held in memory and lists its contents. Check decodes the header first,
 * then follows the free-record chain, then walks the tree level by level from the root, and stops
 * at the first fault with its reason in the result. The chain and the tree mark blocks in the same
 * visited_ table, so a block claimed twice, even by both, is a fault. The rebuild layout adds
 * stricter tests along the same path. The file functions load the whole image and run this same
 * check, and the list functions return data only after it has passed.
 */
#include "platform/index/index_check.h"

#include <vector>

#include "platform/io/host_file.h"
#include "platform/program_error.h"

namespace platform::index {

namespace {

struct Child {
  std::uint32_t record = 0;
  std::string expected_last_key;  // empty for the root
  // Tells the root, whose last key nothing predicts, from a child with a key to match.
  bool has_expected = false;
};

// Good for one Run, since the counters and the previous entry are not reset. It keeps a view of
// the image and references to the options and visitor, so all three must outlive it.
class Checker {
 public:
  Checker(std::string_view image, const IndexCheckOptions& options, const LeafVisitor& visit)
      : image_(image), options_(options), visit_(visit) {}

  IndexCheckResult Run() {
    result_.ok = Check();
    return result_;
  }

 private:
  bool Fail(std::string why) {
    result_.error = std::move(why);
    return false;
  }

  // Record numbers start at 1: record 2 is bytes 256 to 511. Record 0 would wrap round, so numbers
  // taken from the file go through InRange first.
  std::string_view Block(std::uint32_t record) const {
    return image_.substr(static_cast<std::size_t>(record - 1) * kIndexBlockSize, kIndexBlockSize);
  }

  // Record 1 is the header, so no link may lead to it. Needs result_.blocks to be set.
  bool InRange(std::uint32_t record) const { return record >= 2 && record <= result_.blocks; }

  bool Check() {
    if (image_.size() < static_cast<std::size_t>(kIndexBlockSize) || image_.size() % kIndexBlockSize != 0)
      return Fail("file length is not a whole number of 256-byte blocks");
    if (image_.size() / kIndexBlockSize > 65535) return Fail("file has more than 65535 blocks");
    result_.blocks = static_cast<std::uint32_t>(image_.size() / kIndexBlockSize);
    Decoded<IndexHeader> header = DecodeIndexHeader(Block(1));
    if (!header.ok()) return Fail("header: " + header.error);
    result_.header = *header.value;
    spec_ = FileSpecFromHeader(result_.header, false);
    if (!InRange(result_.header.root_block)) return Fail("root block out of range");
    // One slot more than there are blocks, so that record numbers index it directly.
    visited_.assign(result_.blocks + 1, false);
    if (options_.rebuild_layout && !CheckRebuildHeader()) return false;
    // The short check leaves depth and the entry counts at 0 and never calls the visitor.
    if (!options_.walk) {
      const Decoded<TreeBlock> root = DecodeTreeBlock(Block(result_.header.root_block), spec_.key_width);
      if (!root.ok()) return Fail("root: " + root.error);
      if (root.value->entries.empty()) return Fail("root block is empty");
      return true;
    }
    // The order matters: CheckTree needs free_blocks_ from the chain, and the last step needs the
    // marks of both.
    return CheckFreeChain() && CheckTree() && CheckAllBlocksUsed();
  }

  bool CheckRebuildHeader() {
    const IndexHeader& h = result_.header;
    const int e = spec_.EntryLength();
    const int b = spec_.EntriesPerBlock();
    // The root is written last, so its number equals the block count.
    if (h.last_block != h.root_block || h.root_block != result_.blocks)
      return Fail("root is not the last block of the file");
    // b / 2 rounds down: with 10-byte entries, 25 to a block, the fields must be 250 and 120.
    if (h.full_block_bytes != e * b || h.half_block_bytes != (b / 2) * e) return Fail("block fill fields wrong");
    if (h.first_free_block != 0 && h.first_free_block != 2) return Fail("first free-record block is not 2");
    if (h.journal_end != 0 || h.free_index_block != 0) return Fail("upkeep fields not zero");
    for (std::uint8_t byte : h.reserved)
      if (byte != 0) return Fail("reserved header bytes not zero");
    if (h.description_lead != std::array<std::uint8_t, 2>{176, 1} ||
        h.description_tail != std::array<std::uint8_t, 3>{2, 253, 0} || h.flag_byte > 1)
      return Fail("key description marks wrong");
    return true;
  }

  bool CheckFreeChain() {
    std::uint32_t record = result_.header.first_free_block;
    std::uint32_t expected = 2;
    // Carried from block to block, so the ascending rule covers the whole chain and not just one
    // block.
    std::uint32_t previous_number = 0;
    while (record != 0) {
      if (!InRange(record)) return Fail("free-record block out of range");
      // This also bounds the loop, as each pass marks a new block.
      if (visited_[record]) return Fail("free-record chain has a cycle");
      visited_[record] = true;
      const Decoded<FreeRecordBlock> block = DecodeFreeRecordBlock(Block(record));
      if (!block.ok()) return Fail("free-record block " + std::to_string(record) + ": " + block.error);
      for (std::uint16_t number : block.value->records) {
        if (number == 0 || number > result_.header.data_record_count)
          return Fail("free record number out of range");
        if (options_.rebuild_layout && number <= previous_number) return Fail("free record numbers not ascending");
        previous_number = number;
      }
      result_.free_records += static_cast<std::uint32_t>(block.value->records.size());
      if (options_.rebuild_layout) {
        // A chain in blocks 2 and 3 leaves expected at 4, which gives free_blocks_ = 2. Without
        // the rebuild layout it stays at 2 and the count is 0, which nothing then uses.
        if (record != expected++) return Fail("free-record blocks not in file order");
        const std::size_t count = block.value->records.size();
        // Only the last block of the chain may be part full, and none may be empty.
        if (count == 0 || (block.value->next != 0 && count != static_cast<std::size_t>(kFreeRecordsPerBlock)))
          return Fail("free-record block not filled as a rebuild fills it");
      }
      record = block.value->next;
    }
    free_blocks_ = expected - 2;
    return true;
  }

  // Takes the leaf entries one at a time, left to right over the whole level; previous_ carries
  // the order across block borders.
  bool CheckLeafEntry(const IndexEntry& entry) {
    if (entry.record == 0) {
      bool is_end = entry.key == FinalEndEntryKey(spec_.key_width);
      // Leaves out the last key, whose end is the final end entry tested above: with three keys, n
      // is 0 and 1.
      for (int n = 0; !is_end && n + 1 < spec_.KeyCount(); ++n) is_end = entry.key == EndEntryKey(spec_, n);
      if (!is_end) return Fail("entry with record number 0 is not an end entry");
    } else if (entry.record > result_.header.data_record_count) {
      return Fail("entry record number beyond the data file");
    }
    if (seen_final_) return Fail("entries after the final end entry");
    // The final end entry closes the leaf level even after a real key of
    // all 255 bytes (which then sorts before it by record number).
    const bool final_entry = entry.record == 0 && entry.key == FinalEndEntryKey(spec_.key_width);
    // The same key may come again with a higher record number, but the same key and record twice
    // is a fault.
    if (has_previous_ && !EntryLess(previous_, entry) && !(final_entry && CompareKeys(previous_.key, entry.key) <= 0))
      return Fail("leaf entries out of order");
    seen_final_ = final_entry;
    previous_ = entry;
    has_previous_ = true;
    ++result_.leaf_entries;
    // Called before the rest of the file is checked, so a visitor may have seen entries of an
    // index that fails later.
    if (visit_) visit_(entry);
    return true;
  }

  // Level by level from the root: every block new, all of one kind.
  bool CheckTree() {
    // The root is the whole first level. Every pass gathers the children of one level, in order,
    // as the next.
    std::vector<Child> level{Child{result_.header.root_block, "", false}};
    std::uint32_t next_in_file = options_.rebuild_layout ? free_blocks_ + 2 : 0;
    std::vector<std::vector<std::uint32_t>> levels;
    const std::size_t per_block = static_cast<std::size_t>(spec_.EntriesPerBlock());
    for (;;) {
      ++result_.depth;
      std::vector<Child> below;
      std::vector<std::uint32_t> records;
      bool leaf_level = false;
      std::string previous_upper_key;
      for (std::size_t i = 0; i < level.size(); ++i) {
        const Child& child = level[i];
        if (!InRange(child.record)) return Fail("block number out of range");
        if (visited_[child.record]) return Fail("block " + std::to_string(child.record) + " reached twice");
        visited_[child.record] = true;
        records.push_back(child.record);
        const Decoded<TreeBlock> block = DecodeTreeBlock(Block(child.record), spec_.key_width);
        if (!block.ok()) return Fail("block " + std::to_string(child.record) + ": " + block.error);
        const TreeBlock& b = *block.value;
        if (b.entries.empty()) return Fail("block " + std::to_string(child.record) + " is empty");
        // The first block decides the kind for its level; the others must agree, which keeps all
        // leaves at one depth.
        if (i == 0) leaf_level = b.IsLeaf();
        if (b.IsLeaf() != leaf_level) return Fail("leaf and upper blocks on one level");
        if (child.has_expected && b.entries.back().key != child.expected_last_key)
          return Fail("upper entry does not hold the last key of its child");
        // Only the last block of a level may be part full.
        if (options_.rebuild_layout && i + 1 < level.size() && b.entries.size() != per_block)
          return Fail("block not filled as a rebuild fills it");
        for (const IndexEntry& entry : b.entries) {
          if (leaf_level) {
            if (!CheckLeafEntry(entry)) return false;
          } else {
            // Equal keys pass, since a run of one key can end one child and go on through the
            // next. The previous key starts empty on every level.
            if (!previous_upper_key.empty() && CompareKeys(previous_upper_key, entry.key) > 0)
              return Fail("upper entries out of order");
            previous_upper_key = entry.key;
            below.push_back(Child{entry.record, entry.key, true});
          }
        }
      }
      levels.push_back(std::move(records));
      if (leaf_level) break;
      // Each child needs a block of its own, so this many could not all be valid.
      if (below.size() > result_.blocks) return Fail("more children than blocks");
      level = std::move(below);
    }
    if (!has_previous_ || previous_.key != FinalEndEntryKey(spec_.key_width) || previous_.record != 0)
      return Fail("last leaf entry is not the final end entry");
    if (options_.rebuild_layout) {
      if (levels.size() < 2) return Fail("no upper level over the leaves");
      // Leaves come first in the file and the root last, so the levels are taken from the bottom
      // up. With one free-record block and three leaves, the leaves must be 3, 4 and 5 and the
      // root 6.
      for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        for (std::uint32_t r : *it)
          if (r != next_in_file++) return Fail("blocks not in the order a rebuild writes them");
    }
    return true;
  }

  // Blocks that neither the chain nor the tree reaches are a fault only in the rebuild layout.
  bool CheckAllBlocksUsed() {
    if (!options_.rebuild_layout) return true;
    for (std::uint32_t r = 2; r <= result_.blocks; ++r)
      if (!visited_[r]) return Fail("block " + std::to_string(r) + " not used");
    return true;
  }

  std::string_view image_;
  const IndexCheckOptions& options_;
  const LeafVisitor& visit_;
  IndexCheckResult result_;
  IndexFileSpec spec_;
  std::vector<bool> visited_;
  std::uint32_t free_blocks_ = 0;
  IndexEntry previous_;
  bool has_previous_ = false;
  bool seen_final_ = false;
};

std::string ReadWholeFile(const std::string& path) {
  io::File file(path, io::OpenMode::kRead);
  const std::uint64_t size = file.Size();
  // Tested before the read, so an oversized file is never loaded into memory.
  if (size > 65535ull * kIndexBlockSize)
    throw ProgramError(kErrorIndexFull, "index file larger than 65535 blocks: " + path);
  return file.ReadAt(0, static_cast<std::size_t>(size));
}

}  // namespace

IndexCheckResult CheckIndexImage(std::string_view image, const IndexCheckOptions& options, const LeafVisitor& visit) {
  return Checker(image, options, visit).Run();
}

// A ProgramError from the read becomes a failed result; other exceptions pass through to the
// caller.
IndexCheckResult CheckIndexFile(const std::string& path, const IndexCheckOptions& options, const LeafVisitor& visit) {
  std::string image;
  try {
    image = ReadWholeFile(path);
  } catch (const ProgramError& e) {
    IndexCheckResult result;
    result.error = e.what();
    return result;
  }
  return CheckIndexImage(image, options, visit);
}

Decoded<std::vector<IndexEntry>> ListLeafEntries(const std::string& path) {
  std::vector<IndexEntry> entries;
  // Entries are gathered during the check and dropped if it fails, so a caller never gets part of
  // a list.
  const IndexCheckResult r = CheckIndexFile(path, {}, [&entries](const IndexEntry& e) { entries.push_back(e); });
  if (!r.ok) return Decoded<std::vector<IndexEntry>>::Fail(r.error);
  return Decoded<std::vector<IndexEntry>>{std::move(entries), ""};
}

Decoded<std::vector<std::uint16_t>> ListFreeRecords(const std::string& path) {
  using D = Decoded<std::vector<std::uint16_t>>;
  std::string image;
  try {
    image = ReadWholeFile(path);
  } catch (const ProgramError& e) {
    return D::Fail(e.what());
  }
  const IndexCheckResult r = CheckIndexImage(image);
  if (!r.ok) return D::Fail(r.error);
  std::vector<std::uint16_t> numbers;
  // Follows the chain again without tests of its own: the check above has decoded these same bytes
  // and proved that the links are in range and end.
  for (std::uint32_t record = r.header.first_free_block; record != 0;) {
    const Decoded<FreeRecordBlock> block =
        DecodeFreeRecordBlock(std::string_view(image).substr((record - 1) * kIndexBlockSize, kIndexBlockSize));
    numbers.insert(numbers.end(), block.value->records.begin(), block.value->records.end());
    record = block.value->next;
  }
  return D{std::move(numbers), ""};
}

}  // namespace platform::index
