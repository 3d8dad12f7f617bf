/*
 * Rebuilds the whole index of a data file into a work file and then renames it over the live
 * index. The steps share one IndexWriter and run in a fixed order: the sort pass reads the data
 * records, writes the free-record blocks and leaves a sorted key file; the leaves are written from
 * that file, the upper levels from the leaves, and the header last. The order matters because
 * blocks are numbered as they are appended: tree blocks start at free_blocks + 2, so the free
 * chain must be complete before the first leaf. EmptyIndexImage builds the index of a single empty
 * record in memory, without files.
 */
#include "platform/index/index_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/index/replaced_mark.h"
#include "platform/index/xqidx_record.h"
#include "platform/io/file_errors.h"
#include "platform/little_endian.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"

namespace platform::index {

namespace {

// Block records are numbered from 1, so record 1 is at offset 0 and record 3 at 512. Record 0
// means no block and must not be passed: the unsigned subtraction would wrap.
std::uint64_t BlockOffset(std::uint32_t record) { return static_cast<std::uint64_t>(record - 1) * kIndexBlockSize; }

[[noreturn]] void TooMany(const std::string& why) { throw ProgramError(kErrorTooManyRecords, why); }

constexpr std::size_t kBlocksPerWrite = 256;  // tree blocks gathered for one write (64 KB)

// Builds tree blocks in place, entry by entry, and writes them to the work
// index in runs of blocks. The same bytes as EncodeTreeBlock.
class TreeBlockWriter {
 public:
  // Takes its block numbers from w.tree_blocks, so only one writer may be adding blocks at a time.
  // The destructor writes nothing: blocks still gathered are lost unless Finish is called.
  TreeBlockWriter(IndexWriter& w, TreeBlockKind kind)
      : w_(w), kind_(kind), width_(static_cast<std::size_t>(w.spec.key_width)),
        per_block_(static_cast<std::size_t>(w.spec.EntriesPerBlock())) {
    blocks_.reserve(kBlocksPerWrite * kIndexBlockSize);
  }

  // `key` is W bytes.
  void Add(const char* key, std::uint16_t record) {
    if (in_block_ == 0) StartBlock();
    // The open block is the last 256 bytes of the buffer, and its entries start after the kind
    // byte and the two bytes of U. With W = 8 the third entry (in_block_ = 2) goes to block offset
    // 3 + 2 x 10 = 23.
    char* at = blocks_.data() + blocks_.size() - kIndexBlockSize + 3 + in_block_ * (width_ + 2);
    std::memcpy(at, key, width_);
    StoreU16(reinterpret_cast<unsigned char*>(at + width_), record);
    if (++in_block_ == per_block_) EndBlock();
  }

  // Closes a part-filled block and writes what is gathered.
  void Finish() {
    if (in_block_ > 0) EndBlock();
    Flush();
  }

 private:
  void StartBlock() {
    // Flushing only here, before a new block is opened, means a part-filled block is not written
    // out before its U is set.
    if (blocks_.size() + kIndexBlockSize > kBlocksPerWrite * kIndexBlockSize) Flush();
    ++w_.tree_blocks;
    const std::uint32_t record = static_cast<std::uint32_t>(w_.free_blocks + w_.tree_blocks + 1);
    // Entries in upper blocks and the header's root field hold block numbers in 16 bits, so a
    // higher number could not be stored.
    if (record > 65535) TooMany("index file beyond 65535 blocks");
    // Blocks in the buffer have consecutive numbers, so the first one's number places the whole
    // run in the file.
    if (blocks_.empty()) first_record_ = record;
    blocks_.append(kIndexBlockSize, '\0');
    blocks_[blocks_.size() - kIndexBlockSize] = static_cast<char>(kind_);
  }

  void EndBlock() {
    const std::size_t used = in_block_ * (width_ + 2);
    const std::size_t head = blocks_.size() - kIndexBlockSize;
    // U counts the bytes of entries, not the entries: with W = 8 a full block has 25 x 10 = 250.
    // The bytes after them stay zero from the append in StartBlock.
    PutU16(blocks_, head + 1, static_cast<std::uint16_t>(used));
    in_block_ = 0;
  }

  void Flush() {
    if (blocks_.empty()) return;
    w_.work.WriteAt(BlockOffset(first_record_), blocks_);
    blocks_.clear();
  }

  IndexWriter& w_;
  TreeBlockKind kind_;
  std::size_t width_;
  std::size_t per_block_;
  std::string blocks_;
  std::uint32_t first_record_ = 0;
  std::size_t in_block_ = 0;
};

// Writes the pending record numbers as the next free-record block; the first one is index record
// 2. `next` has to be worked out by the caller before the call, since free_blocks goes up here.
void WriteFreeBlock(IndexWriter& w, std::uint16_t next) {
  const std::uint32_t record = static_cast<std::uint32_t>(w.free_blocks + 2);
  w.work.WriteAt(BlockOffset(record), EncodeFreeRecordBlock(FreeRecordBlock{next, w.pending_free}));
  ++w.free_blocks;
  w.pending_free.clear();
}

// Ends the chain with a zero link. For example, 250 free records fill blocks 2 and 3 exactly, and
// block 3 was written pointing at 4. Record 4 becomes the first leaf, so without the correction
// the free chain would run into the tree. With no free records at all nothing is written.
void CloseFreeChain(IndexWriter& w) {
  if (!w.pending_free.empty()) {
    WriteFreeBlock(w, 0);
    w.last_free_block_full = false;
  } else if (w.free_blocks > 0) {
    // The last block went out full, pointing at a block that never came.
    const std::uint64_t at = BlockOffset(static_cast<std::uint32_t>(w.free_blocks + 1));
    std::string block = w.work.ReadAt(at, kIndexBlockSize);
    if (block.size() != static_cast<std::size_t>(kIndexBlockSize))
      io::RaiseFileError(EIO, "short read of", w.work_index);
    PutU16(block, 1, 0);
    w.work.WriteAt(at, block);
  }
}

// Streams the sorted key file's records (R + 2 bytes each), a large block
// at a time, each record looked at in place.
class SortedKeyReader {
 public:
  SortedKeyReader(const std::string& path, int record_size)
      : file_(path, io::OpenMode::kRead), record_size_(static_cast<std::size_t>(record_size)) {}

  // Returns a pointer into the current chunk, valid only until the next call. Reads are a whole
  // number of records, at least one, so no record is split between chunks: for 15-byte records a
  // read asks for 17476 x 15 = 262140 bytes. Asking for more records than the file holds raises an
  // I/O error.
  const char* Next() {
    if (chunk_.size() - at_ < record_size_) {
      chunk_ = file_.ReadAt(offset_, std::max<std::size_t>(1, kChunk / record_size_) * record_size_);
      offset_ += chunk_.size();
      at_ = 0;
      if (chunk_.size() < record_size_) io::RaiseFileError(EIO, "sorted key file ends early:", file_.path());
    }
    const char* rec = chunk_.data() + at_;
    at_ += record_size_;
    return rec;
  }

 private:
  static constexpr std::size_t kChunk = 256 * 1024;
  io::File file_;
  std::size_t record_size_;
  std::string chunk_;
  std::size_t at_ = 0;
  std::uint64_t offset_ = 0;
};

// Compares the bytes with themselves shifted by one: if the first is zero and each equals its
// neighbour, all are zero. A length of 0 counts as all zero.
bool AllZero(const char* bytes, std::size_t length) {
  return length == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, length - 1) == 0);
}

// The record number of five sort digits; any other text as the dictionary
// reads a number.
int EntryRecordNumber(const char* digits) {
  int n = 0;
  for (int i = 0; i < 5; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return DictionaryNumber(std::string_view(digits, 5));
    n = n * 10 + (digits[i] - '0');
  }
  return n;
}

// The key entries of one record (W + 5 bytes each, as BuildRecordKeys gives
// them) appended to `out`.
void AppendRecordKeys(std::string_view record, std::uint32_t record_number, const IndexFileSpec& spec,
                      std::string& out) {
  // An all-zero record gets no keys, whatever the conditions say.
  if (AllZero(record.data(), record.size())) return;
  char digits[5];
  // The number is written with leading zeros, 123 as "00123", so that entries with equal key text
  // sort by record number when compared as bytes.
  std::uint32_t v = record_number % 100000;
  for (int i = 4; i >= 0; --i, v /= 10) digits[i] = static_cast<char>('0' + v % 10);
  for (int n = 0; n < spec.KeyCount(); ++n) {
    if (!KeyApplies(spec, n, record)) continue;
    AppendKeyText(spec, n, record, out);
    out.append(digits, 5);
  }
}

}  // namespace

// A code of blanks only counts as no code. Applying this twice gives the same result, so the
// resolved code kept in the writer can go through the name functions again.
std::string EffectiveCompanyCode(const std::string& company_code) {
  if (company_code.empty() || company_code.find_first_not_of(' ') == std::string::npos) return "$$$";
  return company_code;
}

std::string WorkIndexName(const std::string& directory, const std::string& company_code) {
  return directory + "KEY." + EffectiveCompanyCode(company_code);
}

std::string SortedKeyFileName(const std::string& directory, const std::string& company_code) {
  return directory + "IDXSORT." + EffectiveCompanyCode(company_code);
}

// A trailing partial record is not counted; BuildKeysAndFreeList rejects such a file beforehand.
// The count is capped rather than cut to 32 bits, so an enormous file cannot wrap to a small count
// and pass the 65535 limit. record_length must not be 0.
std::uint32_t DataRecordCount(std::uint64_t file_length, int record_length) {
  const std::uint64_t n = file_length / static_cast<std::uint64_t>(record_length);
  return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
}

// Turns a request into a writer with its layout checked and its file names settled; the later
// steps rely on that check, for example on two or more entries fitting a block. Without a work
// directory the work files go beside the index file.
IndexWriter MakeIndexWriter(const RebuildRequest& request) {
  if (request.main_slot >= request.key_slots.size()) throw ProgramError(kErrorBadKeyDefinition, "no key slots");
  IndexWriter w;
  w.spec = FileSpecFromSlots(request.key_slots, request.main_slot);
  if (std::string why = CheckIndexFileSpec(w.spec); !why.empty()) throw ProgramError(kErrorBadKeyDefinition, why);
  w.data_file = request.data_file;
  w.company_code = EffectiveCompanyCode(request.company_code);
  w.work_dir = request.work_dir.empty() ? io::DirectoryOf(request.index_file) : request.work_dir;
  // File names are appended directly to the directory, so it has to end in a slash.
  if (!w.work_dir.empty() && w.work_dir.back() != '/') w.work_dir += '/';
  w.work_index = WorkIndexName(w.work_dir, w.company_code);
  w.sorted_file = SortedKeyFileName(w.work_dir, w.company_code);
  w.sort = request.sort ? request.sort : KeySortFunction(ExternalKeySort);
  w.sort_run_entries = request.sort_run_entries;
  w.prepared = request.prepared;
  w.record_counter = request.record_counter;
  w.status_line = request.status_line;
  return w;
}

std::vector<std::string> BuildRecordKeys(std::string_view record, std::uint32_t record_number,
                                         const IndexFileSpec& spec) {
  std::vector<std::string> entries;
  for (const RecordKey& key : BuildRecordKeys(record, spec)) entries.push_back(KeyEntryText(key.text, record_number));
  return entries;
}

void AddFreeRecord(IndexWriter& w, std::uint32_t record_number) {
  if (record_number > kMaxDataRecords) TooMany("more than 65535 data records");
  w.pending_free.push_back(StoredRecordNumber(record_number));
  if (w.pending_free.size() == static_cast<std::size_t>(kFreeRecordsPerBlock)) {
    // The link is the number of the block after this one: the first block is record 2 (free_blocks
    // = 0) and points at 3. It is written before anyone knows whether that block will be needed;
    // CloseFreeChain settles this.
    WriteFreeBlock(w, static_cast<std::uint16_t>(w.free_blocks + 3));
    w.last_free_block_full = true;
  }
}

// Makes the end entries of key numbers k-2 down to 0 for the sort. Their sort record numbers
// continue after the last data record: with 3 keys and 100 records, key 1 gets 101 and key 0 gets
// 102. The text itself ends in "00000", which becomes record 0 in the leaf. A file with one key
// gets none; the final end entry is added by WriteLeafBlocks.
std::vector<SortEntry> AddKeySentinels(const IndexWriter& w) {
  std::vector<SortEntry> sentinels;
  std::uint32_t number = w.record_count;
  for (int n = w.spec.KeyCount() - 2; n >= 0; --n) {
    // These numbers use the same 16 bits as data records, so a file with several keys reaches the
    // limit slightly earlier: with 2 keys, 65534 records fit and 65535 do not.
    if (++number > kMaxDataRecords) TooMany("more than 65535 records with the end entries");
    sentinels.push_back(SortEntry{StoredRecordNumber(number), KeyEntryText(EndEntryKey(w.spec, n), 0)});
  }
  return sentinels;
}

// Runs the sort over the data file, which calls back into this writer for keys, free records and
// end entries, so free-record blocks reach the work index while the sort is running. An empty data
// file is itself changed: it grows by one record.
void BuildKeysAndFreeList(IndexWriter& w) {
  io::RemoveFile(w.work_index);
  w.work = io::File(w.work_index, io::OpenMode::kReplace);
  w.pending_free.clear();
  w.free_blocks = 0;
  w.last_free_block_full = false;
  w.tree_blocks = 0;
  w.leaf_blocks = 0;
  w.root_block = 0;

  std::uint64_t length = io::File(w.data_file, io::OpenMode::kRead).Size();
  if (length == 0) {
    // An empty data file becomes one empty record, so that it has a free one.
    io::File data(w.data_file, io::OpenMode::kReadWrite);
    data.WriteAt(0, std::string(static_cast<std::size_t>(w.spec.record_length), '\0'));
    data.Sync();
    data.Close();
    length = static_cast<std::uint64_t>(w.spec.record_length);
  }
  if (length % static_cast<std::uint64_t>(w.spec.record_length) != 0)
    throw ProgramError(kErrorBadRecordLength, w.data_file + " is not a whole number of records");
  w.record_count = DataRecordCount(length, w.spec.record_length);
  if (w.record_count > kMaxDataRecords) TooMany("more than 65535 data records");
  if (w.prepared) w.prepared(w.record_count);

  KeySortJob job;
  job.data_file = w.data_file;
  job.record_length = w.spec.record_length;
  job.record_count = w.record_count;
  job.entry_length = w.spec.key_width + 5;
  job.work_dir = w.work_dir;
  job.company_code = w.company_code;
  job.sorted_file = w.sorted_file;
  job.run_entries = w.sort_run_entries;
  // The callbacks hold a reference to w, so w must stay in place until the sort returns.
  job.build_record_keys = [&w](std::string_view record, std::uint32_t r) { return BuildRecordKeys(record, r, w.spec); };
  job.append_record_keys = [&w](std::string_view record, std::uint32_t r, std::string& out) {
    AppendRecordKeys(record, r, w.spec, out);
  };
  job.add_free_record = [&w](std::uint32_t r) { AddFreeRecord(w, r); };
  job.add_key_sentinels = [&w]() { return AddKeySentinels(w); };
  job.record_counter = w.record_counter;
  job.status_line = w.status_line;
  w.sorted_entries = w.sort(job);
  // Must follow the sort, when no more free records can arrive, and precede the first tree block,
  // whose number depends on free_blocks.
  CloseFreeChain(w);
}

void WriteLeafBlocks(IndexWriter& w) {
  const std::size_t width = static_cast<std::size_t>(w.spec.key_width);
  TreeBlockWriter out(w, TreeBlockKind::kLeaf);
  // A sorted record is 2 bytes, then W bytes of key, then 5 digits, hence W + 7; the leading 2
  // bytes are skipped below.
  SortedKeyReader reader(w.sorted_file, static_cast<int>(width) + 7);
  for (std::uint32_t i = 0; i < w.sorted_entries; ++i) {
    const char* text = reader.Next() + 2;
    // Entries made by AppendRecordKeys end in ASCII digits, so they are not dropped here even if
    // their key bytes are all zero.
    if (AllZero(text, width + 5)) continue;
    const int number = EntryRecordNumber(text + width);
    out.Add(text, static_cast<std::uint16_t>(number & 0xFFFF));
  }
  // The closing entry is added after the sorted ones and does not pass through the sort. It also
  // guarantees at least one leaf block when there are no other entries.
  out.Add(FinalEndEntryKey(static_cast<int>(width)).data(), 0);
  out.Finish();
  // Only leaves have been written so far, so the tree count is the leaf count; BuildUpperLevels
  // uses it to find where the leaves end.
  w.leaf_blocks = w.tree_blocks;
}

// Builds each level from the last key and the number of every block in the level below, until a
// level has one block. With W = 8 (25 entries a block), one free block and 60 leaves, the leaves
// are records 3..62, the next level 63..65 and the root 66. The first pass always runs, so even a
// single leaf gets an upper block above it.
void BuildUpperLevels(IndexWriter& w) {
  const std::size_t width = static_cast<std::size_t>(w.spec.key_width);
  const std::size_t e = width + 2;
  const std::size_t per_block = static_cast<std::size_t>(w.spec.EntriesPerBlock());
  std::uint32_t first = static_cast<std::uint32_t>(w.free_blocks + 2);
  std::uint32_t last = static_cast<std::uint32_t>(w.free_blocks + 1 + w.leaf_blocks);
  for (;;) {
    const int blocks_before = w.tree_blocks;
    {
      TreeBlockWriter out(w, TreeBlockKind::kUpper);
      // The level below is read back a run of blocks at a time; each block
      // gives its last key.
      for (std::uint32_t r = first; r <= last;) {
        const std::uint32_t count = std::min<std::uint32_t>(last - r + 1, kBlocksPerWrite);
        const std::string blocks = w.work.ReadAt(BlockOffset(r), static_cast<std::size_t>(count) * kIndexBlockSize);
        if (blocks.size() != static_cast<std::size_t>(count) * kIndexBlockSize)
          io::RaiseFileError(EIO, "bad block read back from", w.work_index);
        for (std::uint32_t b = 0; b < count; ++b, ++r) {
          const char* block = blocks.data() + static_cast<std::size_t>(b) * kIndexBlockSize;
          const std::size_t used = GetU16(std::string_view(block, kIndexBlockSize), 1);
          // These checks also keep the pointer to the last entry inside the block: a U of 0 would
          // place it before the entries.
          if ((block[0] != kLeafKind && block[0] != kUpperKind) || used == 0 || used % e != 0 || used / e > per_block)
            io::RaiseFileError(EIO, "bad block read back from", w.work_index);
          out.Add(block + 3 + used - e, static_cast<std::uint16_t>(r));
        }
      }
      out.Finish();
    }
    // Both bounds are taken after Finish, so the next pass reads only blocks that are already in
    // the file.
    const int made = w.tree_blocks - blocks_before;
    first = last + 1;
    last = static_cast<std::uint32_t>(w.free_blocks + w.tree_blocks + 1);
    if (made < 2) break;
  }
  w.root_block = static_cast<std::uint16_t>(w.free_blocks + w.tree_blocks + 1);
}

// The root, record count and free flag are placeholders, as they lie outside the description
// bytes.
std::string BuildKeyDescription(const IndexFileSpec& spec) {
  return EncodeKeyDescription(MakeRebuildHeader(spec, 0, 0, false));
}

// Comes last because the root and the free chain are known only now. The sync puts the finished
// contents on disk before the file can be renamed into place.
void WriteIndexHeader(IndexWriter& w) {
  const IndexHeader header = MakeRebuildHeader(w.spec, w.root_block, w.record_count, w.free_blocks > 0);
  w.work.WriteAt(0, EncodeIndexHeader(header));
  w.work.Sync();
  w.work.Close();
}

void InstallNewIndex(const IndexWriter& w, const std::string& index_file) {
  // The mark is made before the rename, while index_file does not yet name the new index.
  MarkIndexReplaced(index_file, /*data_file_too=*/false);
  io::ReplaceFile(w.work_index, index_file);
}

RebuildResult RebuildIndex(const RebuildRequest& request) {
  IndexWriter w = MakeIndexWriter(request);
  BuildKeyDescription(w.spec);  // error 121 before any file is touched
  // A rebuild that fails leaves no work file behind.
  ScopeGuard remove_work([&] {
    // The open handle is dropped before its file is deleted.
    w.work = io::File();
    io::RemoveFile(w.work_index);
    io::RemoveFile(w.sorted_file);
  });
  BuildKeysAndFreeList(w);
  if (request.indexing) request.indexing();
  WriteLeafBlocks(w);
  BuildUpperLevels(w);
  WriteIndexHeader(w);
  if (request.install) InstallNewIndex(w, request.index_file);
  // From here the work index is either installed or handed to the caller by name, so a later
  // failure must not delete it. The sorted key file is still removed.
  remove_work.Dismiss();
  io::RemoveFile(w.sorted_file);
  return RebuildResult{w.record_count, w.sorted_entries, w.free_blocks, w.leaf_blocks,
                       w.tree_blocks - w.leaf_blocks, w.root_block, request.install ? "" : w.work_index};
}

RebuildResult WriteEmptyIndex(const RebuildRequest& request) {
  io::File(request.data_file, io::OpenMode::kCreate).Close();
  return RebuildIndex(request);
}

// With 3 keys and W = 8 the three end entries share leaf block 3, the upper block 4 is the root,
// and the image is 4 x 256 = 1024 bytes.
std::string EmptyIndexImage(const IndexFileSpec& spec) {
  // The leaf level holds the end entries of key numbers 0 .. k-2 and then the
  // final end entry, blocked as the writer blocks them; the upper levels
  // follow until one block is left (at least one upper level).
  const std::size_t per_block = static_cast<std::size_t>(spec.EntriesPerBlock());
  std::vector<std::vector<IndexEntry>> level(1);
  for (const std::string& key : EndEntryKeys(spec)) {
    if (level.back().size() == per_block) level.emplace_back();
    level.back().push_back(IndexEntry{key, 0});
  }
  if (level.back().size() == per_block) level.emplace_back();
  level.back().push_back(IndexEntry{FinalEndEntryKey(spec.key_width), 0});

  std::string blocks;
  std::uint16_t next_block = 3;  // record 1 the header, record 2 the free-record block
  TreeBlockKind kind = TreeBlockKind::kLeaf;
  for (;;) {
    std::vector<std::vector<IndexEntry>> upper(1);
    for (const auto& entries : level) {
      blocks += EncodeTreeBlock(TreeBlock{kind, entries}, spec.key_width);
      if (upper.back().size() == per_block) upper.emplace_back();
      upper.back().push_back(IndexEntry{entries.back().key, next_block++});
    }
    // The kind test keeps a single leaf from ending the loop, as in BuildUpperLevels.
    if (kind == TreeBlockKind::kUpper && level.size() < 2) break;
    level = std::move(upper);
    kind = TreeBlockKind::kUpper;
  }
  // next_block is one past the last block, so the root is the block before it. The count of 1 and
  // the free list holding record 1 match the single empty record a rebuild gives an empty data
  // file.
  std::string image = EncodeIndexHeader(MakeRebuildHeader(spec, static_cast<std::uint16_t>(next_block - 1), 1, true));
  image += EncodeFreeRecordBlock(FreeRecordBlock{0, {1}});
  return image + blocks;
}

}  // namespace platform::index
