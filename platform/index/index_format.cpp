/*
 * Turns index descriptions, keys and entries into the 256-byte blocks of an index file and back,
 * and defines the order the keys sort in. An IndexFileSpec comes either from key definitions or
 * from a decoded header, and the key builders work from it. The header has to be decoded before
 * any tree block, because the key width it holds fixes where the entries of a tree block lie.
 * Decoders report bad bytes as a failure with a reason, while encoders throw ProgramError for
 * content a block cannot hold. The functions share no state, so each result depends on the
 * arguments alone.
 */
#include "platform/index/index_format.h"

#include <algorithm>
#include <cstdio>

#include "platform/little_endian.h"
#include "platform/program_error.h"

namespace platform::index {

namespace {

// Does no bounds check: the decoders test the block size before they read. The cast keeps bytes
// above 127 from turning negative where char is signed.
std::uint8_t GetU8(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

void PutU8(std::string& bytes, std::size_t offset, std::uint8_t value) {
  bytes[offset] = static_cast<char>(value);
}

// Counts segment bytes alone; ComputeKeyWidth adds the prefix byte.
int SegmentSum(const SegmentList& segments) {
  int sum = 0;
  for (const KeySegment& s : segments) sum += s.length;
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------

std::uint16_t StoredRecordNumber(std::uint32_t record_number) {
  // Entries have two bytes for a record number, so the higher bits are lost: 65537 is stored as 1.
  return static_cast<std::uint16_t>(record_number & 0xFFFF);
}

// Same 16 bits read as signed: 40000 becomes -25536, and StoredFromSigned turns that back into
// 40000.
std::int16_t StoredAsSigned(std::uint16_t stored) { return static_cast<std::int16_t>(stored); }

std::uint16_t StoredFromSigned(std::int16_t value) { return static_cast<std::uint16_t>(value); }

// Cannot bring back bits dropped by StoredRecordNumber: a record 65537 comes back as 1.
std::uint32_t RecordNumberFromStored(std::uint16_t stored) { return stored; }

// ---------------------------------------------------------------------------

int ComputeKeyWidth(const std::vector<SegmentList>& keys) {
  int width = 0;
  for (const SegmentList& k : keys) width = std::max(width, SegmentSum(k));
  // With several keys each one starts with a prefix byte, so the common width grows by one: keys
  // of 10 and 6 bytes give 11, a single key of 10 bytes gives 10.
  if (keys.size() > 1 && width > 0) ++width;
  return width;
}

std::string KeyPrefix(int key_number, int key_count) {
  if (key_count <= 1) return "";
  // Character 48 is "0", so key 0 gets "0" and key 1 gets "1". As the first byte of the key text
  // it keeps the entries of one key number together, in key number order.
  return std::string(1, static_cast<char>(48 + key_number));
}

// Derives width and prefixes but checks nothing; CheckIndexFileSpec is the test for a usable
// result.
IndexFileSpec MakeIndexFileSpec(int record_length, const std::vector<SegmentList>& keys,
                                const ConditionTriples& conditions, bool upper_case,
                                bool dictionary_flag) {
  IndexFileSpec spec;
  spec.record_length = record_length;
  spec.upper_case = upper_case;
  spec.dictionary_flag = dictionary_flag;
  spec.key_width = ComputeKeyWidth(keys);
  spec.conditions = conditions;
  const int count = static_cast<int>(keys.size());
  for (int n = 0; n < count; ++n) {
    spec.keys.push_back(KeySpec{keys[n], KeyPrefix(n, count), spec.key_width});
  }
  return spec;
}

// Returns the first broken rule as text, or an empty string when all hold. DecodeIndexHeader uses
// it too, so a header read from disk meets the same rules.
std::string CheckIndexFileSpec(const IndexFileSpec& spec) {
  // The header stores the record length in two bytes, hence 65535.
  if (spec.record_length < 1 || spec.record_length > 65535) return "record length out of range";
  if (spec.keys.empty()) return "no keys";
  std::vector<SegmentList> lists;
  for (int n = 0; n < spec.KeyCount(); ++n) {
    const KeySpec& key = spec.keys[n];
    if (key.segments.empty()) return "key " + std::to_string(n) + " has no segments";
    if (static_cast<int>(key.segments.size()) > kMaxSegmentsPerKey)
      return "key " + std::to_string(n) + " has more than 10 segments";
    for (const KeySegment& s : key.segments) {
      // The length is stored in one byte, hence 255. Positions count from 1, so a segment at 10 of
      // length 5 ends at byte 14 and needs a record of at least 14 bytes.
      if (s.start < 1 || s.length < 1 || s.length > 255 ||
          s.start + s.length - 1 > spec.record_length)
        return "key " + std::to_string(n) + " has a segment outside the record";
    }
    if (key.prefix != KeyPrefix(n, spec.KeyCount())) return "wrong key prefix";
    if (key.width != spec.key_width) return "key widths differ";
    lists.push_back(key.segments);
  }
  // Recomputed from the segments, so a width that is merely the same in all keys does not pass.
  if (spec.key_width != ComputeKeyWidth(lists)) return "key width does not match the keys";
  if (spec.key_width > kMaxKeyWidth) return "key too wide for the index block";
  return "";
}

// ---------------------------------------------------------------------------

bool IsEmptyRecord(std::string_view record) {
  // A record of no bytes also counts as empty.
  return std::all_of(record.begin(), record.end(), [](char c) { return c == 0; });
}

namespace {

// The range check for key numbers that come from a caller; throws instead of indexing past the key
// list.
const KeySpec& KeyOf(const IndexFileSpec& spec, int key_number) {
  if (key_number < 0 || key_number >= spec.KeyCount()) throw ProgramError(kErrorInternal, "no such key number");
  return spec.keys[static_cast<std::size_t>(key_number)];
}

}  // namespace

std::string KeyText(const IndexFileSpec& spec, int key_number, std::string_view record) {
  KeyOf(spec, key_number);  // a key number the layout lacks is refused
  std::string text;
  AppendKeyText(spec, key_number, record, text);
  return text;
}

// Appends exactly key_width bytes and leaves what out already holds untouched. The key number is
// not checked here, so a caller must pass a valid one. With width 6, prefix "1", upper case on and
// a segment of 3 bytes at position 2, the record "xabcd" gives "1ABC" and two blanks.
void AppendKeyText(const IndexFileSpec& spec, int n, std::string_view record, std::string& out) {
  const std::size_t begin = out.size();
  const std::size_t width = static_cast<std::size_t>(std::max(spec.key_width, 0));
  const KeySpec& key = spec.keys[static_cast<std::size_t>(n)];
  out.append(key.prefix, 0, std::min(key.prefix.size(), width));
  for (const KeySegment& s : key.segments) {
    // Measured from begin, not from the start of out. Each append is capped to the room left, so
    // the subtraction cannot go below zero.
    const std::size_t room = width - (out.size() - begin);
    if (room == 0) break;
    const std::size_t length = std::min(static_cast<std::size_t>(std::max(s.length, 0)), room);
    if (s.start >= 1 && static_cast<std::size_t>(s.start - 1) + length <= record.size()) {
      out.append(record.data() + (s.start - 1), length);
    } else {
      // The segment reaches past the record: the bytes that exist are copied and the others become
      // blanks. In a 4-byte record, a segment at 3 of length 4 gives bytes 3 and 4 and two blanks.
      for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = static_cast<std::size_t>(s.start - 1) + i;
        out.push_back(s.start >= 1 && at < record.size() ? record[at] : ' ');
      }
    }
  }
  // Shorter keys are filled with blanks, since all entries of an index have the same length.
  out.resize(begin + width, ' ');
  if (spec.upper_case) {
    for (std::size_t i = begin; i < out.size(); ++i) {
      // Folds a to z only; bytes above 127 keep their value.
      if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
  }
}

// Key 0 applies to every record, whatever the conditions say.
bool KeyApplies(const IndexFileSpec& spec, int key_number, std::string_view record) {
  if (key_number == 0 || !spec.ConditionsInForce()) return true;
  for (const ConditionTriple& t : spec.conditions) {
    if (t.key_number != key_number) continue;
    if (t.position < 1 || static_cast<std::size_t>(t.position) > record.size()) return false;
    // The first condition for this key number decides; later ones for the same key are not looked
    // at. The unsigned cast lets characters above 127 match.
    return static_cast<unsigned char>(record[t.position - 1]) == t.character;
  }
  return true;
}

std::vector<RecordKey> BuildRecordKeys(std::string_view record, const IndexFileSpec& spec) {
  std::vector<RecordKey> keys;
  // An all-zero record gets no keys at all, not even key 0.
  if (IsEmptyRecord(record)) return keys;
  for (int n = 0; n < spec.KeyCount(); ++n) {
    if (KeyApplies(spec, n, record)) keys.push_back(RecordKey{n, KeyText(spec, n, record)});
  }
  return keys;
}

std::string KeyEntryText(std::string_view key_text, std::uint32_t record_number) {
  char digits[16];
  // Five digits at most: 7 gives "00007" and 123456 gives "23456". The modulo keeps the added
  // length at exactly five bytes.
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(record_number % 100000));
  std::string text(key_text);
  text += digits;
  return text;
}

std::string EndEntryKey(const IndexFileSpec& spec, int key_number) {
  std::string text = KeyOf(spec, key_number).prefix;
  // Filling with the highest byte value makes this sort at or after every real key with the same
  // prefix. With width 4, key 1 gives "1" and three 255 bytes. The max keeps the prefix from being
  // cut.
  text.resize(std::max<std::size_t>(text.size(), spec.key_width), '\xFF');
  return text;
}

// Has no prefix, so it sorts after the end entries of the single key numbers.
std::string FinalEndEntryKey(int key_width) { return std::string(key_width, '\xFF'); }

std::vector<std::string> EndEntryKeys(const IndexFileSpec& spec) {
  std::vector<std::string> keys;
  // The last key gets no entry here: three keys give entries for 0 and 1, a single key gives none.
  for (int n = 0; n + 1 < spec.KeyCount(); ++n) keys.push_back(EndEntryKey(spec, n));
  return keys;
}

// ---------------------------------------------------------------------------

int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared unsigned: where char is signed, byte 255 would otherwise sort before the letters
    // and the end entries would land in the wrong place.
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one key is the start of the other, the shorter comes first: "AB" before "ABC".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

int CompareEntries(const IndexEntry& a, const IndexEntry& b) {
  if (int c = CompareKeys(a.key, b.key); c != 0) return c;
  // Equal keys are ordered by record number, so duplicates have a fixed place.
  if (a.record != b.record) return a.record < b.record ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------

IndexHeader MakeRebuildHeader(const IndexFileSpec& spec, std::uint16_t root_block,
                              std::uint32_t data_record_count, bool has_free_blocks) {
  const int e = spec.EntryLength();
  const int b = spec.EntriesPerBlock();
  IndexHeader h;
  h.root_block = root_block;
  h.key_width = static_cast<std::uint16_t>(spec.key_width);
  h.full_block_bytes = static_cast<std::uint16_t>(e * b);
  // Halves the number of entries, not the bytes, so the result is a whole number of entries: 21
  // entries of 12 bytes give 252 for a full block and 120 for half.
  h.half_block_bytes = static_cast<std::uint16_t>((b / 2) * e);
  h.data_record_count = StoredRecordNumber(data_record_count);
  h.first_free_block = has_free_blocks ? 2 : 0;
  // The root is also recorded as the last block, so the caller must have placed it at the end of
  // the file.
  h.last_block = root_block;
  h.conditions = spec.conditions;
  h.data_record_length = static_cast<std::uint16_t>(spec.record_length);
  h.flag_byte = spec.dictionary_flag ? 1 : 0;
  for (const KeySpec& k : spec.keys) h.key_list.push_back(k.segments);
  return h;
}

std::string EncodeKeyDescription(const IndexHeader& header) {
  std::string d(kKeyDescriptionSize, '\0');
  PutU8(d, 0, header.description_lead[0]);
  PutU8(d, 1, header.description_lead[1]);
  PutU16(d, 2, header.data_record_length);
  PutU8(d, 4, header.flag_byte);
  std::size_t at = kKeyListStart;
  // Called with the position just after a write, before that write is made. A list that ends
  // exactly at the limit is accepted.
  auto check = [&](std::size_t next_free) {
    if (next_free > static_cast<std::size_t>(kKeyListLimit))
      throw ProgramError(kErrorKeyListTooLong, "key list too long for the index header");
  };
  for (const SegmentList& key : header.key_list) {
    check(at + 1);
    // Each key takes a count byte and three bytes per segment, so two segments take 7 bytes. The
    // zero fill after the last key serves as the count of 0 that ends the list for the decoder.
    PutU8(d, at++, static_cast<std::uint8_t>(key.size()));
    for (const KeySegment& s : key) {
      check(at + 3);
      PutU16(d, at, static_cast<std::uint16_t>(s.start));
      PutU8(d, at + 2, static_cast<std::uint8_t>(s.length));
      at += 3;
    }
  }
  PutU8(d, 204, header.description_tail[0]);
  PutU8(d, 205, header.description_tail[1]);
  PutU8(d, 206, header.description_tail[2]);
  return d;
}

std::string EncodeIndexHeader(const IndexHeader& h) {
  std::string r(kIndexBlockSize, '\0');
  r[0] = kHeaderKind;
  PutU16(r, 1, h.root_block);
  PutU16(r, 3, h.index_record_length);
  PutU16(r, 5, h.key_width);
  PutU16(r, 7, h.full_block_bytes);
  PutU16(r, 9, h.half_block_bytes);
  PutU16(r, 11, h.data_record_count);
  PutU16(r, 13, h.first_free_block);
  PutU16(r, 15, h.last_block);
  PutU32(r, 17, h.journal_end);
  PutU16(r, 21, h.free_index_block);
  // Carried through unread, so decoding and encoding a header keeps these bytes.
  for (std::size_t i = 0; i < h.reserved.size(); ++i) PutU8(r, 23 + i, h.reserved[i]);
  for (int t = 0; t < kConditionTriples; ++t) {
    const ConditionTriple& c = h.conditions[t];
    // Four bytes per condition: triple 2 has its key number at 40, its position at 41 and 42, and
    // its character at 43.
    PutU8(r, 32 + 4 * t, static_cast<std::uint8_t>(c.key_number));
    PutU16(r, 33 + 4 * t, static_cast<std::uint16_t>(c.position));
    PutU8(r, 35 + 4 * t, static_cast<std::uint8_t>(c.character));
  }
  r.replace(kKeyDescriptionOffset, kKeyDescriptionSize, EncodeKeyDescription(h));
  return r;
}

Decoded<IndexHeader> DecodeIndexHeader(std::string_view r) {
  using D = Decoded<IndexHeader>;
  // Must come first, since the reads below use fixed offsets without a bounds check.
  if (r.size() != static_cast<std::size_t>(kIndexBlockSize)) return D::Fail("header is not 256 bytes");
  if (r[0] != kHeaderKind) return D::Fail("header kind is not C");
  IndexHeader h;
  h.root_block = GetU16(r, 1);
  h.index_record_length = GetU16(r, 3);
  h.key_width = GetU16(r, 5);
  h.full_block_bytes = GetU16(r, 7);
  h.half_block_bytes = GetU16(r, 9);
  h.data_record_count = GetU16(r, 11);
  h.first_free_block = GetU16(r, 13);
  h.last_block = GetU16(r, 15);
  h.journal_end = GetU32(r, 17);
  h.free_index_block = GetU16(r, 21);
  for (std::size_t i = 0; i < h.reserved.size(); ++i) h.reserved[i] = GetU8(r, 23 + i);
  for (int t = 0; t < kConditionTriples; ++t) {
    h.conditions[t] = ConditionTriple{GetU8(r, 32 + 4 * t), GetU16(r, 33 + 4 * t), GetU8(r, 35 + 4 * t)};
  }
  if (h.index_record_length != kIndexBlockSize) return D::Fail("index record length is not 256");
  if (h.root_block < 2) return D::Fail("root block out of range");

  const std::string_view d = r.substr(kKeyDescriptionOffset, kKeyDescriptionSize);
  h.description_lead = {GetU8(d, 0), GetU8(d, 1)};
  h.data_record_length = GetU16(d, 2);
  h.flag_byte = GetU8(d, 4);
  h.description_tail = {GetU8(d, 204), GetU8(d, 205), GetU8(d, 206)};
  if (h.data_record_length == 0) return D::Fail("data record length is 0");

  std::size_t at = kKeyListStart;
  while (at < static_cast<std::size_t>(kKeyListLimit) && GetU8(d, at) != 0) {
    const int count = GetU8(d, at);
    if (count > kMaxSegmentsPerKey) return D::Fail("key with more than 10 segments");
    // Tested before the segments are read, so a damaged count cannot lead the loop into the bytes
    // behind the list.
    if (at + 1 + 3 * static_cast<std::size_t>(count) > static_cast<std::size_t>(kKeyListLimit))
      return D::Fail("key list runs past its end");
    ++at;
    SegmentList key;
    for (int s = 0; s < count; ++s, at += 3) key.push_back(KeySegment{GetU16(d, at), GetU8(d, at + 2)});
    h.key_list.push_back(std::move(key));
  }
  if (h.key_list.empty()) return D::Fail("no keys");

  // The header does not hold the upper-case setting; false will do, as the checks below do not
  // depend on it.
  const IndexFileSpec spec = FileSpecFromHeader(h, false);
  if (spec.key_width != ComputeKeyWidth(h.key_list)) return D::Fail("key width does not match the keys");
  if (std::string why = CheckIndexFileSpec(spec); !why.empty()) return D::Fail(why);
  return D{std::move(h), ""};
}

IndexFileSpec FileSpecFromHeader(const IndexHeader& header, bool upper_case) {
  IndexFileSpec spec;
  spec.record_length = header.data_record_length;
  spec.upper_case = upper_case;
  // Any non-zero flag byte counts as set, though MakeRebuildHeader writes 1.
  spec.dictionary_flag = header.flag_byte != 0;
  spec.key_width = header.key_width;
  spec.conditions = header.conditions;
  const int count = header.KeyCount();
  for (int n = 0; n < count; ++n) {
    // Prefixes are not stored in the header; they follow from the key's place in the list.
    spec.keys.push_back(KeySpec{header.key_list[n], KeyPrefix(n, count), spec.key_width});
  }
  return spec;
}

// ---------------------------------------------------------------------------

std::string EncodeFreeRecordBlock(const FreeRecordBlock& block) {
  // 125 numbers of two bytes after the 5 leading bytes end at byte 255 of 256.
  if (block.records.size() > static_cast<std::size_t>(kFreeRecordsPerBlock))
    throw ProgramError(kErrorInternal, "free-record block holds at most 125 numbers");
  std::string r(kIndexBlockSize, '\0');
  r[0] = kFreeRecordKind;
  PutU16(r, 1, block.next);
  PutU16(r, 3, static_cast<std::uint16_t>(block.records.size()));
  for (std::size_t i = 0; i < block.records.size(); ++i) PutU16(r, 5 + 2 * i, block.records[i]);
  return r;
}

Decoded<FreeRecordBlock> DecodeFreeRecordBlock(std::string_view r) {
  using D = Decoded<FreeRecordBlock>;
  if (r.size() != static_cast<std::size_t>(kIndexBlockSize)) return D::Fail("block is not 256 bytes");
  if (r[0] != kFreeRecordKind) return D::Fail("not a free-record block");
  FreeRecordBlock b;
  b.next = GetU16(r, 1);
  const int count = GetU16(r, 3);
  // Checked before the loop so that its reads stay inside the block. The record numbers themselves
  // are passed on unchecked.
  if (count > kFreeRecordsPerBlock) return D::Fail("free-record count above 125");
  for (int i = 0; i < count; ++i) b.records.push_back(GetU16(r, 5 + 2 * i));
  return D{std::move(b), ""};
}

// ---------------------------------------------------------------------------

std::string EncodeTreeBlock(const TreeBlock& block, int key_width) {
  const int e = key_width + 2;
  // Must stand before the division below: a width of -2 would make the entry length 0.
  if (key_width < 0 || key_width > kMaxKeyWidth) throw ProgramError(kErrorBadKeyDefinition, "key width out of range");
  if (static_cast<int>(block.entries.size()) > kBlockEntryBytes / e)
    throw ProgramError(kErrorInternal, "too many entries for one block");
  std::string r(kIndexBlockSize, '\0');
  r[0] = static_cast<char>(block.kind);
  // Holds the bytes in use, not the number of entries: 3 entries with a key width of 10 give 36.
  PutU16(r, 1, static_cast<std::uint16_t>(block.entries.size() * e));
  std::size_t at = 3;
  for (const IndexEntry& entry : block.entries) {
    // A key of another length would make the replace shift the rest of the block and change its
    // size.
    if (static_cast<int>(entry.key.size()) != key_width)
      throw ProgramError(kErrorInternal, "entry key is not W bytes");
    r.replace(at, key_width, entry.key);
    PutU16(r, at + key_width, entry.record);
    at += e;
  }
  return r;
}

// The width is not in the block, so the caller passes the one from the header. Order and content
// of the entries are not checked here.
Decoded<TreeBlock> DecodeTreeBlock(std::string_view r, int key_width) {
  using D = Decoded<TreeBlock>;
  if (r.size() != static_cast<std::size_t>(kIndexBlockSize)) return D::Fail("block is not 256 bytes");
  if (key_width < 0 || key_width > kMaxKeyWidth) return D::Fail("key width out of range");
  TreeBlock b;
  if (r[0] == kLeafKind) {
    b.kind = TreeBlockKind::kLeaf;
  } else if (r[0] == kUpperKind) {
    b.kind = TreeBlockKind::kUpper;
  } else {
    return D::Fail("not a leaf or upper block");
  }
  const int e = key_width + 2;
  const int used = GetU16(r, 1);
  if (used % e != 0) return D::Fail("used bytes not a multiple of the entry length");
  // Keeps the loop inside the block, as the stored value can be as high as 65535. A value of 0 is
  // valid and gives a block without entries.
  if (used / e > kBlockEntryBytes / e) return D::Fail("used bytes beyond the block");
  for (int at = 3; at < 3 + used; at += e) {
    b.entries.push_back(IndexEntry{std::string(r.substr(at, key_width)), GetU16(r, at + key_width)});
  }
  return D{std::move(b), ""};
}

// Zero stands for an empty input; the kind is not checked against the known ones.
char BlockKind(std::string_view bytes) { return bytes.empty() ? '\0' : bytes[0]; }

}  // namespace platform::index
