// The index file format: one tree of 256-byte blocks for all keys of a data
// file. Record 1 is the header, then the free-record blocks ("P"), the leaf
// blocks ("D") in key order, and the upper blocks ("I") level by level; the
// root is the last block. All integers are 16-bit little-endian.
//
// This file holds the constants, the key layout of a file and the encode /
// decode of every structure. Decoders never trust their input: every length,
// count and offset is checked before use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::index {

inline constexpr int kIndexBlockSize = 256;
// Bytes of entries a leaf or upper block can hold (256 less kind and U).
inline constexpr int kBlockEntryBytes = 253;
// Record numbers a free-record block holds: INT((256 - 5) / 2).
inline constexpr int kFreeRecordsPerBlock = 125;
inline constexpr int kMaxSegmentsPerKey = 10;
inline constexpr int kConditionTriples = 4;
// A data file holds at most this many records (the index keeps 16 bits).
inline constexpr std::uint32_t kMaxDataRecords = 65535;
// The widest key that still leaves two entries per block (B >= 2), below
// which the upper levels would never narrow to one root.
inline constexpr int kMaxKeyWidth = kBlockEntryBytes / 2 - 2;  // 124
// The key description is 207 bytes at header offset 49; its key list
// starts at its offset 5 and must end before its offset 199.
inline constexpr int kKeyDescriptionOffset = 49;
inline constexpr int kKeyDescriptionSize = 207;
inline constexpr int kKeyListStart = 5;
inline constexpr int kKeyListLimit = 199;

// Block kind bytes.
inline constexpr char kHeaderKind = 'C';
inline constexpr char kFreeRecordKind = 'P';
inline constexpr char kLeafKind = 'D';
inline constexpr char kUpperKind = 'I';

// Program errors of the index writer and the key layout (121, 122, 163)
// are in the table of program_error.h.

// ---------------------------------------------------------------------------
// Record numbers. The index keeps the low 16 bits of a data record number;
// 32768..65535 read as negative when taken as a signed 16-bit value. For
// ordering the stored value is unsigned: 1..65535 (0 marks an end entry).

std::uint16_t StoredRecordNumber(std::uint32_t record_number);
std::int16_t StoredAsSigned(std::uint16_t stored);
std::uint16_t StoredFromSigned(std::int16_t value);
// The data record number a stored value stands for (1..65535; 0 = none).
std::uint32_t RecordNumberFromStored(std::uint16_t stored);

// ---------------------------------------------------------------------------
// Key layout.

// A condition on one key: the key's entry is made only when the record's
// byte at `position` (1-based) equals `character`. key_number 0 = not in use.
struct ConditionTriple {
  int key_number = 0;  // 0..9
  int position = 0;    // 1-based byte in the record, 0..999
  int character = 0;   // 0..255
  bool operator==(const ConditionTriple&) const = default;
};
using ConditionTriples = std::array<ConditionTriple, kConditionTriples>;

struct KeySegment {
  int start = 0;   // 1-based byte in the record
  int length = 0;  // bytes
  bool operator==(const KeySegment&) const = default;
};
using SegmentList = std::vector<KeySegment>;

// One key of a file. width is the file's key width W (the same for every
// key, prefix included).
struct KeySpec {
  SegmentList segments;
  std::string prefix;  // "" for a file with one key, else "0", "1", ...
  int width = 0;
  int EntryLength() const { return width + 2; }                          // E
  int EntriesPerBlock() const { return kBlockEntryBytes / EntryLength(); }  // B
  bool operator==(const KeySpec&) const = default;
};

// Everything the index of one data file is built from.
struct IndexFileSpec {
  int record_length = 0;
  bool upper_case = false;       // key entries upper-cased (a-z only)
  bool dictionary_flag = true;   // key description offset 4
  int key_width = 0;             // W
  std::vector<KeySpec> keys;     // in key-number order
  ConditionTriples conditions{};

  int KeyCount() const { return static_cast<int>(keys.size()); }
  int EntryLength() const { return key_width + 2; }
  int EntriesPerBlock() const { return kBlockEntryBytes / EntryLength(); }
  // Conditions apply only when the first triple is in use.
  bool ConditionsInForce() const { return conditions[0].key_number > 0; }
  bool operator==(const IndexFileSpec&) const = default;
};

// W: the largest sum of segment lengths of a key, plus 1 for the prefix
// when there are several keys and that sum is above 0.
int ComputeKeyWidth(const std::vector<SegmentList>& keys);
// The prefix of key number n in a file of `key_count` keys.
std::string KeyPrefix(int key_number, int key_count);

// Builds a key layout with W and prefixes derived from the segment lists.
IndexFileSpec MakeIndexFileSpec(int record_length, const std::vector<SegmentList>& keys,
                                const ConditionTriples& conditions = {}, bool upper_case = false,
                                bool dictionary_flag = true);

// Empty when the layout can be indexed; otherwise what is wrong with it
// (no keys, a segment outside the record, more than 10 segments, W too
// wide for two entries a block, ...).
std::string CheckIndexFileSpec(const IndexFileSpec& spec);

// ---------------------------------------------------------------------------
// Keys of one record.

// The key text of key `key_number` of a record: prefix, segments, blanks to
// W, upper-cased when the layout says so. Conditions are not applied here.
// Bytes of a segment beyond the record read as blanks.
std::string KeyText(const IndexFileSpec& spec, int key_number, std::string_view record);
// The same text appended to `out`, with no check of the key number (the
// rebuild's loop over every record and key).
void AppendKeyText(const IndexFileSpec& spec, int key_number, std::string_view record, std::string& out);
// Whether the record has an entry for that key under the layout's conditions.
// A condition whose position lies outside the record is never met.
bool KeyApplies(const IndexFileSpec& spec, int key_number, std::string_view record);

bool IsEmptyRecord(std::string_view record);

struct RecordKey {
  int key_number = 0;
  std::string text;  // W bytes
  bool operator==(const RecordKey&) const = default;
};
// The keys of one record in key-number order; none for an empty record.
std::vector<RecordKey> BuildRecordKeys(std::string_view record, const IndexFileSpec& spec);

// The sort text of one key: the key text then the record number as five
// digits. Length W + 5.
std::string KeyEntryText(std::string_view key_text, std::uint32_t record_number);

// End entries: key numbers 0 .. k-2 each close their range with the prefix
// and bytes of 255 to W; the final one is W bytes of 255. Both carry record
// number 0 in the leaves.
std::string EndEntryKey(const IndexFileSpec& spec, int key_number);
std::string FinalEndEntryKey(int key_width);
// The end entry keys of key numbers 0 .. k-2, in key-number order.
std::vector<std::string> EndEntryKeys(const IndexFileSpec& spec);

// ---------------------------------------------------------------------------
// Entries of leaf and upper blocks: W bytes of key text, then a stored
// record number (data record in a leaf, index block in an upper block).

struct IndexEntry {
  std::string key;
  std::uint16_t record = 0;
  bool operator==(const IndexEntry&) const = default;
};

// Entry order: key bytes unsigned, then record number as unsigned.
int CompareKeys(std::string_view a, std::string_view b);
int CompareEntries(const IndexEntry& a, const IndexEntry& b);
inline bool EntryLess(const IndexEntry& a, const IndexEntry& b) { return CompareEntries(a, b) < 0; }

// ---------------------------------------------------------------------------
// Decoding result: a value, or why the bytes are not one.

template <typename T>
struct Decoded {
  std::optional<T> value;
  std::string error;
  bool ok() const { return value.has_value(); }
  static Decoded Fail(std::string why) { return Decoded{std::nullopt, std::move(why)}; }
};

// ---------------------------------------------------------------------------
// Header (record 1).

struct IndexHeader {
  std::uint16_t root_block = 0;           // offset 1
  std::uint16_t index_record_length = kIndexBlockSize;  // offset 3
  std::uint16_t key_width = 0;            // offset 5: W
  std::uint16_t full_block_bytes = 0;     // offset 7: E x B
  std::uint16_t half_block_bytes = 0;     // offset 9: INT(B / 2) x E
  std::uint16_t data_record_count = 0;    // offset 11: N, low 16 bits
  std::uint16_t first_free_block = 0;     // offset 13: 2 or 0
  std::uint16_t last_block = 0;           // offset 15: the root again

  // Offsets 17..31 are zero after a rebuild and belong to the DataManager,
  // which may keep its own upkeep there. 0 is always the rebuild default.
  std::uint32_t journal_end = 0;          // offsets 17..20: where the journal records the files hold end
  std::uint16_t free_index_block = 0;     // offsets 21..22: head of a chain of freed index blocks
  std::array<std::uint8_t, 9> reserved{}; // offset 23: hold flag; 24..31: 64-bit change counter

  ConditionTriples conditions{};          // offsets 32..47

  // Key description (offset 49..255).
  std::array<std::uint8_t, 2> description_lead{176, 1};      // its offsets 0..1
  std::uint16_t data_record_length = 0;                      // its offsets 2..3
  std::uint8_t flag_byte = 1;                                // its offset 4
  std::vector<SegmentList> key_list;                         // from its offset 5
  std::array<std::uint8_t, 3> description_tail{2, 253, 0};   // its offsets 204..206

  int KeyCount() const { return static_cast<int>(key_list.size()); }
  bool operator==(const IndexHeader&) const = default;
};

// The header as a rebuild writes it.
IndexHeader MakeRebuildHeader(const IndexFileSpec& spec, std::uint16_t root_block,
                              std::uint32_t data_record_count, bool has_free_blocks);

// The 207 key-description bytes; program error 121 when the key list would
// reach the description's offset 199.
std::string EncodeKeyDescription(const IndexHeader& header);
// 256 bytes; program error 121 as above.
std::string EncodeIndexHeader(const IndexHeader& header);
// Checks kind, record length, key list bounds, W against the key list and
// the block (B >= 2).
Decoded<IndexHeader> DecodeIndexHeader(std::string_view bytes);

// The key layout an index header describes (the upper-case flag is not in
// the header; the caller takes it from the dictionary).
IndexFileSpec FileSpecFromHeader(const IndexHeader& header, bool upper_case);

// ---------------------------------------------------------------------------
// Free-record block ("P").

struct FreeRecordBlock {
  std::uint16_t next = 0;               // index record of the next block, 0 in the last
  std::vector<std::uint16_t> records;   // stored record numbers of empty records, 1..125
  bool operator==(const FreeRecordBlock&) const = default;
};

std::string EncodeFreeRecordBlock(const FreeRecordBlock& block);
Decoded<FreeRecordBlock> DecodeFreeRecordBlock(std::string_view bytes);

// ---------------------------------------------------------------------------
// Leaf ("D") and upper ("I") blocks.

enum class TreeBlockKind : char { kLeaf = kLeafKind, kUpper = kUpperKind };

struct TreeBlock {
  TreeBlockKind kind = TreeBlockKind::kLeaf;
  std::vector<IndexEntry> entries;  // each key W bytes
  bool IsLeaf() const { return kind == TreeBlockKind::kLeaf; }
  bool operator==(const TreeBlock&) const = default;
};

// 256 bytes: kind, U = entries x E, the entries, zeros.
std::string EncodeTreeBlock(const TreeBlock& block, int key_width);
// Checks the kind, U a multiple of E within the block, entries <= B.
Decoded<TreeBlock> DecodeTreeBlock(std::string_view bytes, int key_width);

// The kind byte of a block, 0 for an empty buffer.
char BlockKind(std::string_view bytes);

}  // namespace platform::index
