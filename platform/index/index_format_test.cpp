/*
 * Pins the byte-level rules of the index format: block capacity from key width, 16-bit record
 * numbers, entry order, key text, and the header and block codecs. Expected layouts are written as
 * literal bytes, so a moved field shows up as a failing offset. The codecs are tested both for
 * round trips and for refusing damaged input. The tests work on values in memory and touch no
 * file.
 */
#include "platform/index/index_format.h"

#include <gtest/gtest.h>

#include "platform/index/index_testing.h"
#include "platform/program_error.h"

namespace platform::index {
namespace {

using testing::Bytes;

// An entry is the key plus two record bytes, and a 256-byte block keeps three for its head, so
// width 8 gives 253 / 10 = 25 entries and 250 used bytes. The half mark is rounded down to whole
// entries: 25 / 2 = 12 entries, 120 bytes. A second key adds one prefix byte, which turns width 8
// into 9.
TEST(KeyWidth, WidthEntryLengthAndBlockCount) {
  struct Case {
    std::vector<SegmentList> keys;
    int w, e, b, full, half;
  } cases[] = {
      {{{{1, 4}, {5, 4}}}, 8, 10, 25, 250, 120},
      {{{{1, 4}, {5, 4}}, {{9, 8}}}, 9, 11, 23, 253, 121},
      {{{{1, 1}}}, 1, 3, 84, 252, 126},
      {{{{1, 124}}}, 124, 126, 2, 252, 126},
  };
  for (const Case& c : cases) {
    const IndexFileSpec spec = MakeIndexFileSpec(200, c.keys);
    EXPECT_EQ(spec.key_width, c.w);
    EXPECT_EQ(spec.EntryLength(), c.e);
    EXPECT_EQ(spec.EntriesPerBlock(), c.b);
    const IndexHeader h = MakeRebuildHeader(spec, 3, 1, false);
    EXPECT_EQ(h.full_block_bytes, c.full);
    EXPECT_EQ(h.half_block_bytes, c.half);
  }
  // The prefix digit is the key number counted from 0, and a lone key goes without one.
  EXPECT_EQ(MakeIndexFileSpec(10, {{{1, 2}}, {{3, 1}}}).keys[1].prefix, "1");
  EXPECT_EQ(MakeIndexFileSpec(10, {{{1, 2}}}).keys[0].prefix, "");
}

// Numbers above 32767 turn negative when seen as signed: 40000 becomes 40000 - 65536 = -25536 and
// must come back as 40000.
TEST(RecordNumbers, Low16BitsBothWays) {
  EXPECT_EQ(StoredRecordNumber(32767), 32767);
  EXPECT_EQ(StoredAsSigned(StoredRecordNumber(32768)), -32768);
  EXPECT_EQ(StoredAsSigned(StoredRecordNumber(65535)), -1);
  EXPECT_EQ(RecordNumberFromStored(StoredFromSigned(-1)), 65535u);
  EXPECT_EQ(RecordNumberFromStored(StoredFromSigned(40000 - 65536)), 40000u);
}

// A signed byte comparison would put \x80 before A, and a signed record number would put 40000
// before 2.
TEST(EntryOrder, UnsignedBytesThenUnsignedRecord) {
  EXPECT_LT(CompareKeys("A", "\x80"), 0);
  EXPECT_LT(CompareKeys(std::string("\0", 1), "\xFF"), 0);
  EXPECT_TRUE(EntryLess({"AB", 2}, {"AB", StoredRecordNumber(40000)}));
  EXPECT_TRUE(EntryLess({"AB", 65535}, {"AC", 1}));
  EXPECT_FALSE(EntryLess({"AB", 5}, {"AB", 5}));
}

TEST(RecordKeys, PrefixPaddingConditionsAndUpperCase) {
  ConditionTriples conditions{};
  conditions[0] = {2, 6, 'y'};
  conditions[1] = {2, 1, 'a'};  // a later triple for the same key does not count
  // The second key joins positions 4 and 2 in segment order, so abcdey gives DB, padded with a
  // blank to the widest key.
  IndexFileSpec spec = MakeIndexFileSpec(6, {{{1, 3}}, {{4, 1}, {2, 1}}, {{5, 2}}}, conditions);
  spec.upper_case = true;
  ASSERT_EQ(spec.key_width, 4);
  EXPECT_EQ(BuildRecordKeys("abcdey", spec),
            (std::vector<RecordKey>{{0, "0ABC"}, {1, "1DB "}, {2, "2EY "}}));
  // Position 6 now holds z, so key 2 drops out while the keys without a condition stay.
  EXPECT_EQ(BuildRecordKeys("abcdez", spec), (std::vector<RecordKey>{{0, "0ABC"}, {1, "1DB "}}));
  EXPECT_TRUE(BuildRecordKeys(std::string(6, '\0'), spec).empty());
  // Only a-z are upper-cased; other bytes pass as they are.
  EXPECT_EQ(KeyText(spec, 0, "\xE1z{"), "0\xE1Z{");
  EXPECT_EQ(KeyEntryText("0ABC", 42), "0ABC00042");
  EXPECT_EQ(EndEntryKeys(spec), (std::vector<std::string>{"0\xFF\xFF\xFF", "1\xFF\xFF\xFF"}));
  // A condition at position 0 or past the record is never met.
  spec.conditions[0] = {1, 0, 'a'};
  EXPECT_FALSE(KeyApplies(spec, 1, "abcdey"));
  spec.conditions[0] = {1, 7, 'a'};
  EXPECT_FALSE(KeyApplies(spec, 1, "abcdey"));
}

IndexHeader SampleHeader() {
  ConditionTriples conditions{};
  conditions[0] = {1, 300, 'J'};
  IndexHeader h = MakeRebuildHeader(MakeIndexFileSpec(400, {{{1, 6}}, {{7, 20}, {40, 5}}}, conditions), 9, 70000, true);
  return h;
}

TEST(Header, EncodeDecodeRoundTripAndUpkeepFields) {
  IndexHeader h = SampleHeader();
  // Only the low 16 bits of 70000 are kept, which is 4464.
  EXPECT_EQ(h.data_record_count, 70000 - 65536);
  const std::string bytes = EncodeIndexHeader(h);
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(32, 4), Bytes({1, 44, 1, 'J'}));
  EXPECT_EQ(bytes.substr(49, 15), Bytes({176, 1, 144, 1, 1, 1, 1, 0, 6, 2, 7, 0, 20, 40, 0}));
  EXPECT_EQ(bytes.substr(253, 3), Bytes({2, 253, 0}));
  Decoded<IndexHeader> back = DecodeIndexHeader(bytes);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(*back.value, h);

  // Values set after MakeRebuildHeader must survive encoding and decoding, reserved bytes
  // included. The journal end is stored low byte first from offset 17.
  h.journal_end = 0x01020304;
  h.free_index_block = 77;
  h.reserved[8] = 9;
  const std::string kept = EncodeIndexHeader(h);
  EXPECT_EQ(kept.substr(17, 6), Bytes({4, 3, 2, 1, 77, 0}));
  EXPECT_EQ(*DecodeIndexHeader(kept).value, h);
}

TEST(Header, DecodeRefusesDamage) {
  const std::string good = EncodeIndexHeader(SampleHeader());
  auto with = [&](std::size_t at, std::string bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  // Root 1 would be the header itself. Width 20 disagrees with the key list, which gives 1 + 25 =
  // 26. Start 0x190 = 400 with length 6 would end at 405 in a record of 400.
  const std::pair<const char*, std::string> cases[] = {
      {"short", good.substr(0, 255)},
      {"kind", with(0, "X")},
      {"record length", with(3, Bytes({0, 2}))},
      {"root", with(1, Bytes({1, 0}))},
      {"width", with(5, Bytes({20, 0}))},
      {"11 segments", with(49 + 5, Bytes({11}))},
      {"no keys", with(49 + 5, Bytes({0}))},
      {"segment past record", with(49 + 6, Bytes({0x90, 1}))},
      {"list past its end", with(49 + 5, std::string(194, 1))},
      {"data length 0", with(49 + 2, Bytes({0, 0}))},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(DecodeIndexHeader(bytes).ok()) << name;
  EXPECT_TRUE(DecodeIndexHeader(good).ok());
}

TEST(Header, KeyListMayEndAt198ButNotReach199) {
  // 6 keys of 10 segments (31 bytes each) and two of 1 segment: 194 bytes, offsets 5..198.
  std::vector<SegmentList> keys(6, SegmentList(10, KeySegment{1, 1}));
  keys.push_back({{1, 1}});
  keys.push_back({{1, 1}});
  IndexHeader h = MakeRebuildHeader(MakeIndexFileSpec(1, keys), 3, 1, false);
  const std::string d = EncodeKeyDescription(h);
  EXPECT_EQ(d[198], 1);  // the last segment's length byte
  EXPECT_TRUE(DecodeIndexHeader(EncodeIndexHeader(h)).ok());
  // Three more bytes push the end of the list to offset 201, and encoding must raise error 121
  // rather than write a list cut short.
  h.key_list[7].push_back({1, 1});  // 197 bytes
  try {
    EncodeKeyDescription(h);
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number(), 121);
  }
}

TEST(Blocks, EncodeDecodeAndRefuseGarbage) {
  const TreeBlock leaf{TreeBlockKind::kLeaf, {{"AB", 1}, {"AC", 65535}}};
  const std::string bytes = EncodeTreeBlock(leaf, 2);
  EXPECT_EQ(bytes.substr(0, 11), Bytes({'D', 8, 0, 'A', 'B', 1, 0, 'A', 'C', 255, 255}));
  EXPECT_EQ(bytes.substr(11), std::string(245, '\0'));
  EXPECT_EQ(*DecodeTreeBlock(bytes, 2).value, leaf);
  EXPECT_FALSE(DecodeTreeBlock(std::string(bytes).replace(1, 1, "\x07"), 2).ok());  // not a multiple of E
  // The length 256 is a multiple of 4, so only the range check can refuse it.
  EXPECT_FALSE(DecodeTreeBlock(std::string(bytes).replace(1, 2, Bytes({0, 1})), 2).ok());  // past the block
  // P marks a free-record block, which must not pass as a tree block.
  EXPECT_FALSE(DecodeTreeBlock(std::string(bytes).replace(0, 1, "P"), 2).ok());
  EXPECT_FALSE(DecodeTreeBlock(bytes.substr(1), 2).ok());

  const FreeRecordBlock free_block{3, {1, 2, 65535}};
  const std::string f = EncodeFreeRecordBlock(free_block);
  // The next block comes first, then the count, then the record numbers, each low byte first.
  EXPECT_EQ(f.substr(0, 11), Bytes({'P', 3, 0, 3, 0, 1, 0, 2, 0, 255, 255}));
  EXPECT_EQ(*DecodeFreeRecordBlock(f).value, free_block);
  // Five head bytes and 126 numbers of two bytes would need 257 bytes.
  EXPECT_FALSE(DecodeFreeRecordBlock(std::string(f).replace(3, 1, "\x7E")).ok());  // 126
}

}  // namespace
}  // namespace platform::index
