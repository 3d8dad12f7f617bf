/*
 * Runs the index rebuild on real files: a case writes a data file into a temporary directory,
 * rebuilds, then reads the index raw, block by block, or as the entry list the strict checker
 * reports. The first group fixes the block layout, the second the entries and their order, the
 * last the errors and what stays on disk after them. Expected numbers follow from the key width W:
 * an entry takes E = W + 2 bytes, and a tree block holds B = 253 / E of them, rounded down, behind
 * three leading bytes.
 */
#include "platform/index/index_writer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <filesystem>
#include <stdexcept>

#include "platform/index/index_check.h"
#include "platform/index/index_testing.h"
#include "platform/little_endian.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "platform/program_error.h"
#include "platform/program_error_testing.h"

namespace platform::index {
namespace {

namespace fs = std::filesystem;

using testing::Bytes;
using suite_testing::ReadFile;
using testing::Records;
using suite_testing::TempDir;
using suite_testing::WriteFile;

class RebuildTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in declaration order, and the two paths
  // below are built from it.
  TempDir dir_;
  std::string data_ = dir_ / "JOB.DAT";
  std::string index_ = dir_ / "JOB.IDX";

  // With no work directory set, the work index is KEY.ABC beside the index, where the directory
  // listings in the tests would show it if it were left behind. A small run_entries sends even a
  // few entries through several runs and a merge.
  RebuildRequest Request(const IndexFileSpec& spec, std::size_t run_entries = kDefaultRunEntries) {
    RebuildRequest r;
    r.data_file = data_;
    r.index_file = index_;
    r.key_slots = SlotsFromFileSpec(spec, "JOB.DAT", "Jobs");
    r.company_code = "ABC";
    r.sort_run_entries = run_entries;
    return r;
  }

  RebuildResult Rebuild(const IndexFileSpec& spec, std::size_t run_entries = kDefaultRunEntries) {
    return RebuildIndex(Request(spec, run_entries));
  }

  std::string Block(int record) { return ReadFile(index_).substr((record - 1) * 256, 256); }

  // The index must pass the strict checker; returns its leaf entries.
  std::vector<IndexEntry> CheckedEntries() {
    std::vector<IndexEntry> entries;
    const IndexCheckResult r = CheckIndexFile(index_, {true, true}, [&](const IndexEntry& e) { entries.push_back(e); });
    // EXPECT, because ASSERT needs a function that returns void. After a failed check the entries
    // gathered so far still go back to the caller.
    EXPECT_TRUE(r.ok) << r.error;
    return entries;
  }
};

// However many segments are given, they form a single key, so its entries carry no key-number
// prefix: {{1, 4}, {5, 4}} gives W = 8, not 9.
IndexFileSpec OneKey(int record_length, SegmentList segments) { return MakeIndexFileSpec(record_length, {segments}); }

// ----- the shapes of the index ---------------------------------------------

TEST_F(RebuildTest, EmptyDataFileBecomesOneEmptyRecordAndFourBlocks) {
  WriteFile(data_, "");
  const IndexFileSpec spec = OneKey(10, {{1, 4}});
  const RebuildResult r = Rebuild(spec);
  EXPECT_EQ(ReadFile(data_), std::string(10, '\0'));
  EXPECT_EQ(r.root_block, 4);

  const std::string index = ReadFile(index_);
  ASSERT_EQ(index.size(), 4u * 256);
  // W = 4, E = 6, B = 42: full 252, half 21 x 6 = 126.
  std::string header = Bytes({'C', 4, 0, 0, 1, 4, 0, 252, 0, 126, 0, 1, 0, 2, 0, 4, 0});
  // The fixed fields take 49 bytes and the key description 207, together one block of 256.
  // Two-byte numbers have the low byte first.
  header.resize(49, '\0');
  std::string description = Bytes({176, 1, 10, 0, 1, 1, 1, 0, 4});
  description.resize(204, '\0');
  description += Bytes({2, 253, 0});
  EXPECT_EQ(index.substr(0, 256), header + description);

  // After the P come the next free-record block (0 ends the chain), the count of records listed
  // (1) and the list itself, here record 1.
  std::string free_block = Bytes({'P', 0, 0, 1, 0, 1, 0});
  free_block.resize(256, '\0');
  EXPECT_EQ(index.substr(256, 256), free_block);

  // The 6, 0 is the number of bytes in use, one entry of E = 6: the end entry of four 255 bytes
  // with record 0. The upper block has the same shape, but its entry points to block 3, this leaf.
  std::string leaf = Bytes({'D', 6, 0, 255, 255, 255, 255, 0, 0});
  leaf.resize(256, '\0');
  EXPECT_EQ(index.substr(512, 256), leaf);
  std::string upper = Bytes({'I', 6, 0, 255, 255, 255, 255, 3, 0});
  upper.resize(256, '\0');
  EXPECT_EQ(index.substr(768, 256), upper);

  EXPECT_EQ(index, EmptyIndexImage(spec));
  CheckedEntries();
  // Only the data file and the index remain.
  EXPECT_EQ(testing::FileNames(dir_.path()), (std::vector<std::string>{"JOB.DAT", "JOB.IDX"}));
}

// Blocks lie in the order header, free-record blocks, leaves, upper blocks, with the root last, so
// root = 1 + free_blocks + leaf_blocks + upper_blocks. Empty126 gives 1 + 2 + 1 + 1 = 5. A new
// case must keep this sum.
struct ShapeCase {
  const char* name;
  int empty_records;     // how many empty records, placed first
  int keyed_records;     // then records with keys
  int free_blocks;       // P
  int leaf_blocks;       // D
  int upper_blocks;
  int root;
};

class ShapeTest : public RebuildTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, BlocksLandWhereTheLayoutSays) {
  const ShapeCase& c = GetParam();
  // One key of 8 bytes: W = 8, E = 10, B = 25.
  std::vector<std::string> texts(c.empty_records, "");
  // K1000000 and up is eight characters long, so the keys fill W exactly and rise with the record
  // number.
  for (int i = 0; i < c.keyed_records; ++i) texts.push_back("K" + std::to_string(1000000 + i));
  WriteFile(data_, Records(texts, 8));
  const RebuildResult r = Rebuild(OneKey(8, {{1, 4}, {5, 4}}));
  EXPECT_EQ(r.free_blocks, c.free_blocks);
  EXPECT_EQ(r.leaf_blocks, c.leaf_blocks);
  EXPECT_EQ(r.upper_blocks, c.upper_blocks);
  EXPECT_EQ(r.root_block, c.root);

  const std::string header = Block(1);
  EXPECT_EQ(GetU16(header, 1), c.root);
  EXPECT_EQ(GetU16(header, 15), c.root);  // the root again
  // A full block is 25 x 10 = 250 bytes. The half below is 12 x 10 = 120, because 25 / 2 is
  // rounded down to whole entries.
  EXPECT_EQ(GetU16(header, 7), 250);
  EXPECT_EQ(GetU16(header, 9), 120);
  EXPECT_EQ(GetU16(header, 11), c.empty_records + c.keyed_records);
  EXPECT_EQ(GetU16(header, 13), c.free_blocks > 0 ? 2 : 0);
  EXPECT_EQ(header.substr(17, 32), std::string(32, '\0'));
  EXPECT_EQ(ReadFile(index_).size(), static_cast<std::size_t>(c.root) * 256);
  EXPECT_EQ(BlockKind(Block(c.free_blocks + 2)), 'D');  // first leaf right after the free blocks

  // Free-record blocks: 125 a block, chained, the last pointing nowhere.
  int listed = 0;
  for (int b = 0; b < c.free_blocks; ++b) {
    const FreeRecordBlock f = *DecodeFreeRecordBlock(Block(2 + b)).value;
    // With 126 empty records, block 2 points to block 3 and block 3 holds 0. The running count
    // then demands that the numbers ascend without a gap across the blocks.
    EXPECT_EQ(f.next, b + 1 < c.free_blocks ? b + 3 : 0);
    for (std::uint16_t n : f.records) EXPECT_EQ(n, ++listed);
  }
  EXPECT_EQ(listed, c.empty_records);

  const std::vector<IndexEntry> entries = CheckedEntries();
  // A single key has no end entry besides the final one, hence the one extra. ASSERT stops the
  // test before back() could run on an empty vector.
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(c.keyed_records + 1));
  EXPECT_EQ(entries.back(), (IndexEntry{std::string(8, '\xFF'), 0}));
}

// The counts sit on both sides of the limits. A free-record block takes 125 numbers, so 126 need a
// second one. A leaf takes 25 entries, the end entry included, so 24 keys fill one leaf and 25
// keys need two.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(ShapeCase{"AllEmpty", 3, 0, 1, 1, 1, 4},
                      ShapeCase{"Exactly125Empty", 125, 0, 1, 1, 1, 4},
                      ShapeCase{"Empty126", 126, 0, 2, 1, 1, 5},
                      ShapeCase{"Empty250", 250, 0, 2, 1, 1, 5},
                      ShapeCase{"NoEmptyRecord", 0, 3, 0, 1, 1, 3},
                      ShapeCase{"OneLeafBlock", 0, 24, 0, 1, 1, 3},
                      ShapeCase{"ExactFillPushesFinalEndEntryOut", 0, 25, 0, 2, 1, 4},
                      // 51 + 1 entries: three leaves, one upper block.
                      ShapeCase{"MixedThreeLeaves", 2, 51, 1, 3, 1, 6},
                      // 25 x 25 + 1 entries: 26 leaves, 2 upper, 1 root.
                      ShapeCase{"TwoUpperLevels", 0, 625, 0, 26, 3, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RebuildTest, OneLeafBlockGetsOneUpperBlockOverIt) {
  WriteFile(data_, Records({"AAAA", "BBBB"}, 4));
  Rebuild(OneKey(4, {{1, 4}}));
  // Without free-record blocks the leaf is block 2 and the upper block is block 3. Its one entry
  // pairs the leaf's last key, that of the end entry, with the leaf's block number.
  const TreeBlock root = *DecodeTreeBlock(Block(3), 4).value;
  EXPECT_EQ(root.kind, TreeBlockKind::kUpper);
  EXPECT_EQ(root.entries, (std::vector<IndexEntry>{{std::string(4, '\xFF'), 2}}));
}

// ----- entries -------------------------------------------------------------

TEST_F(RebuildTest, ThreeKeysGetPrefixesAndEndEntries) {
  // Keys: bytes 1-2, bytes 3-5, byte 6. W = 3 + 1.
  const IndexFileSpec spec = MakeIndexFileSpec(6, {{{1, 2}}, {{3, 3}}, {{6, 1}}});
  // The longest key has 3 bytes and one more holds the key-number digit. Shorter keys are padded
  // with blanks, so "AA" of key 0 becomes "0AA ".
  ASSERT_EQ(spec.key_width, 4);
  WriteFile(data_, Records({"BBxyzQ", "", "AAuvwR"}, 6));
  const RebuildResult r = Rebuild(spec);
  const std::string ff(3, '\xFF');
  const std::vector<IndexEntry> expected = {
      {"0AA ", 3}, {"0BB ", 1}, {"0" + ff, 0}, {"1uvw", 3}, {"1xyz", 1},
      {"1" + ff, 0}, {"2Q  ", 1}, {"2R  ", 3}, {std::string(4, '\xFF'), 0}};
  // Record 2 is empty and gives no entry. Keys 0 and 1 each close with an end entry of their own,
  // key 2 with the final one, which is added after the sort: nine entries here, but eight sorted.
  EXPECT_EQ(CheckedEntries(), expected);
  EXPECT_EQ(r.sorted_entries, 6u + 2u);  // key entries and the two end entries
  // The key description lists the three keys.
  EXPECT_EQ(Block(1).substr(49 + 5, 10), Bytes({1, 1, 0, 2, 1, 3, 0, 3, 1, 6}));
}

TEST_F(RebuildTest, ConditionDropsOnlyItsKey) {
  // Key 1 only when byte 4 is "X"; key 2 always.
  ConditionTriples conditions{};
  // A triple names the key, counted from 0, the byte position, counted from 1, and the byte wanted
  // there. Record 2 has "Y" at byte 4, so "1e" is missing from the expected keys while "0d" and
  // "2f" stay.
  conditions[0] = {1, 4, 'X'};
  const IndexFileSpec spec = MakeIndexFileSpec(4, {{{1, 1}}, {{2, 1}}, {{3, 1}}}, conditions);
  WriteFile(data_, Records({"abcX", "defY"}, 4));
  Rebuild(spec);
  std::vector<std::string> keys;
  for (const IndexEntry& e : CheckedEntries())
    if (e.record != 0) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"0a", "0d", "1b", "2c", "2f"}));
}

TEST_F(RebuildTest, UnusedFirstTripleTurnsConditionsOff) {
  ConditionTriples conditions{};
  // The record "abcY" fails this condition, yet both its keys are expected, because triple 0 is
  // left zero. With the end entry of key 0 and the final one that makes four entries.
  conditions[1] = {1, 4, 'X'};
  WriteFile(data_, Records({"abcY"}, 4));
  Rebuild(MakeIndexFileSpec(4, {{{1, 1}}, {{2, 1}}}, conditions));
  EXPECT_EQ(CheckedEntries().size(), 2u + 1u + 1u);
  // The triples are kept in the header all the same.
  EXPECT_EQ(Block(1).substr(32, 8), Bytes({0, 0, 0, 0, 1, 4, 0, 'X'}));
}

TEST_F(RebuildTest, EqualKeysAscendByRecordNumberAndUpperCase) {
  IndexFileSpec spec = OneKey(3, {{1, 3}});
  // The letters a to c fold to upper case, but byte E1 stays as it is and, compared as unsigned,
  // sorts after "C".
  spec.upper_case = true;
  WriteFile(data_, Records({"abc", "ABC", "aBc", "ab\xE1"}, 3));
  Rebuild(spec, 2);  // small runs: the order comes out of the merge
  EXPECT_EQ(CheckedEntries(), (std::vector<IndexEntry>{
                                  {"ABC", 1}, {"ABC", 2}, {"ABC", 3}, {"AB\xE1", 4}, {"\xFF\xFF\xFF", 0}}));
}

TEST_F(RebuildTest, KeyOfAll255BytesStillChecksOut) {
  // The final end entry is appended after the sort, behind a real key equal
  // to its text.
  WriteFile(data_, Records({"\xFF\xFF", "AA"}, 2));
  Rebuild(OneKey(2, {{1, 2}}));
  // Both last entries read FF FF; only the record number, 1 against 0, tells the real key from the
  // end entry.
  EXPECT_EQ(CheckedEntries(), (std::vector<IndexEntry>{{"AA", 2}, {"\xFF\xFF", 1}, {"\xFF\xFF", 0}}));
}

TEST_F(RebuildTest, HighRecordNumbersKeepTheirLow16Bits) {
  // 65535 one-byte records all with key "A".
  WriteFile(data_, std::string(65535, 'A'));
  // One key needs no pseudo numbers above N, so 65535 records still fit.
  const RebuildResult r = Rebuild(OneKey(1, {{1, 1}}));
  EXPECT_EQ(r.data_records, 65535u);
  EXPECT_EQ(GetU16(Block(1), 11), 65535);
  const std::vector<IndexEntry> entries = CheckedEntries();
  ASSERT_EQ(entries.size(), 65536u);
  // Record numbers are kept in 16 bits. Read as signed, 40000 becomes -25536 and 65535 becomes -1.
  EXPECT_EQ(StoredAsSigned(entries[39999].record), 40000 - 65536);
  EXPECT_EQ(StoredAsSigned(entries[65534].record), -1);
  // Stored bytes of record 32768 in the leaf: 00 80.
  const std::string leaf = Block(2 + 32767 / 84);
  // With E = 3 a leaf holds 84 entries. Record 32768 is entry 32767 counted from 0: 32767 / 84 =
  // 390 puts it in block 392, and the remainder 7 puts it at byte 3 + 7 x 3 = 24.
  const std::size_t at = 3 + (32767 % 84) * 3;
  EXPECT_EQ(leaf.substr(at, 3), Bytes({'A', 0x00, 0x80}));
}

TEST_F(RebuildTest, EntriesMatchAModelOfTheRecords) {
  // Random records over a three-key file with a condition, sorted through
  // tiny runs; the index must list exactly the model's entries.
  ConditionTriples conditions{};
  conditions[0] = {2, 7, 'Y'};
  IndexFileSpec spec = MakeIndexFileSpec(8, {{{1, 2}, {5, 1}}, {{3, 3}}, {{6, 3}}}, conditions, true);
  // The fixed seed gives the same records in every run, so a failure can be repeated.
  std::mt19937 random(11);
  // So few characters make equal keys frequent. Both cases are there for the upper-case folding,
  // 255 brings keys close to the end entries, and "Y" at byte 7 meets the condition on key 2.
  const std::string alphabet = std::string("abAB\xFF\x01 Y", 8);
  std::vector<std::string> records;
  for (int i = 0; i < 700; ++i) {
    std::string r(8, '\0');
    // About one record in nine stays all zero, which makes it an empty record without keys.
    if (random() % 9 != 0)
      for (char& c : r) c = alphabet[random() % alphabet.size()];
    records.push_back(r);
  }
  WriteFile(data_, Records(records, 8));
  Rebuild(spec, 7);

  std::vector<IndexEntry> model;
  for (std::uint32_t n = 1; n <= records.size(); ++n)
    for (const RecordKey& k : BuildRecordKeys(records[n - 1], spec)) model.push_back({k.text, StoredRecordNumber(n)});
  // In the index an end entry points to record 0; the pseudo numbers from N + 1 serve only the
  // sort.
  for (const std::string& end : EndEntryKeys(spec)) model.push_back({end, 0});
  std::sort(model.begin(), model.end(), EntryLess);
  model.push_back({FinalEndEntryKey(spec.key_width), 0});
  EXPECT_EQ(CheckedEntries(), model);
}

// SIGKILL cannot be caught, so no clean-up code of the rebuild runs in the child. The old index
// survives because the new one grows in a file of its own.
TEST_F(RebuildTest, ProcessKilledMidRebuildLeavesTheOldIndex) {
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("K" + std::to_string(100000 + i));
  WriteFile(data_, Records(texts, 8));
  const IndexFileSpec spec = OneKey(8, {{1, 8}});
  Rebuild(spec);
  const std::string old_index = ReadFile(index_);
  // Reversing the records keeps the keys but changes their record numbers: K100000 moves from
  // record 1 to record 3000. A new index would therefore differ from the old one, and the
  // comparison below can tell them apart.
  WriteFile(data_, Records(std::vector<std::string>(texts.rbegin(), texts.rend()), 8));

  for (bool during_merge : {false, true}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The alarm ends a child that hangs, and _exit keeps one that was not killed from running on
    // into the other tests. Either way the status is not SIGKILL and the assertion below fails.
    if (child == 0) {
      ::alarm(20);
      RebuildRequest request = Request(spec, 100);
      if (during_merge) {
        request.sort = [](const KeySortJob& job) {
          KeySortJob killed = job;
          // Kills the child when the sort asks for the end entries. The return only satisfies the
          // function's type.
          killed.add_key_sentinels = []() -> std::vector<SortEntry> { ::raise(SIGKILL); return {}; };
          return ExternalKeySort(killed);
        };
      } else {
        request.record_counter = [](std::uint32_t r) {
          if (r == 2500) ::raise(SIGKILL);
        };
      }
      RebuildIndex(request);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadFile(index_), old_index);
  }
  // The next rebuild clears what the killed one left behind.
  Rebuild(spec, 100);
  CheckedEntries();
  EXPECT_EQ(testing::FileNames(dir_.path()), (std::vector<std::string>{"JOB.DAT", "JOB.IDX"}));
}

// ----- errors --------------------------------------------------------------

using platform::testing::ErrorOf;

TEST_F(RebuildTest, TooManyRecordsIs163AndLeavesTheOldIndex) {
  WriteFile(index_, "old index");
  WriteFile(data_, std::string(65536, 'A'));
  // One key has no pseudo numbers, so here N itself is over the limit.
  EXPECT_EQ(ErrorOf([&] { Rebuild(OneKey(1, {{1, 1}})); }), 163);
  // 65535 records of two keys: the end entry would be record 65536.
  WriteFile(data_, std::string(65535, 'A'));
  EXPECT_EQ(ErrorOf([&] { Rebuild(MakeIndexFileSpec(1, {{{1, 1}}, {{1, 1}}})); }), 163);
  EXPECT_EQ(ReadFile(index_), "old index");
  EXPECT_EQ(testing::FileNames(dir_.path()), (std::vector<std::string>{"JOB.DAT", "JOB.IDX"}));
}

TEST_F(RebuildTest, KeyListTooLongIs121BeforeAnyFileIsTouched) {
  // Eight keys taking 6 x 31 + 7 + 4 = 197 bytes: the list would reach 199+.
  std::vector<SegmentList> keys(6, SegmentList(10, KeySegment{1, 1}));
  // A key takes one byte for its segment count and three per segment, two for the position and one
  // for the length: 31 bytes for ten segments, 7 for two and 4 for one.
  keys.push_back({{1, 1}, {1, 1}});
  keys.push_back({{1, 1}});
  WriteFile(data_, "Q");
  EXPECT_EQ(ErrorOf([&] { Rebuild(MakeIndexFileSpec(1, keys)); }), 121);
  EXPECT_EQ(ReadFile(data_), "Q");
  EXPECT_EQ(testing::FileNames(dir_.path()), (std::vector<std::string>{"JOB.DAT"}));
}

TEST_F(RebuildTest, UnindexableKeysAre122) {
  WriteFile(data_, "");
  EXPECT_EQ(ErrorOf([&] { Rebuild(OneKey(4, {{3, 4}})); }), 122);   // past the record
  // E = 127 goes only once into 253, and upper blocks of one entry would never narrow to a root. A
  // width of 124 gives E = 126, which fits twice.
  EXPECT_EQ(ErrorOf([&] { Rebuild(OneKey(200, {{1, 125}})); }), 122);  // B would be 1
  EXPECT_EQ(ErrorOf([&] { Rebuild(OneKey(200, {{1, 124}})); }), 0);
  // A main slot whose file's slots run past the table.
  RebuildRequest request;
  request.data_file = data_;
  request.index_file = dir_ / "JOB.IDX";
  request.key_slots = SlotsFromFileSpec(MakeIndexFileSpec(8, {{{1, 4}}, {{5, 4}}}), "JOB.DAT", "Jobs");
  request.key_slots.pop_back();
  EXPECT_EQ(ErrorOf([&] { RebuildIndex(request); }), 122);
}

TEST_F(RebuildTest, MissingDataFileIsAFileErrorAndLeavesNoWorkIndex) {
  // Unlike WriteEmptyIndex, a plain rebuild does not create a missing data file, so the directory
  // must end up empty.
  EXPECT_EQ(ErrorOf([&] { Rebuild(OneKey(4, {{1, 4}})); }), 53);
  EXPECT_TRUE(testing::FileNames(dir_.path()).empty());
}

TEST_F(RebuildTest, FailedSortLeavesTheOldIndexAndNoWorkIndex) {
  WriteFile(index_, "old index");
  WriteFile(data_, Records({"AAAA"}, 4));
  RebuildRequest request = Request(OneKey(4, {{1, 4}}));
  // Stands in for the sort and fails at once; its error number must reach the caller unchanged.
  request.sort = [](const KeySortJob&) -> std::uint32_t { throw ProgramError(57, "disk gone"); };
  EXPECT_EQ(ErrorOf([&] { RebuildIndex(request); }), 57);
  EXPECT_EQ(ReadFile(index_), "old index");
  EXPECT_FALSE(io::Exists(dir_ / "KEY.ABC"));
}

TEST_F(RebuildTest, OldWorkIndexIsReplacedAndBlankCompanyCodeIsDollars) {
  // Far longer than the new index of three blocks, 768 bytes, so writing over it in place would
  // leave a tail that upsets the checker. The name also proves the code used for blanks: under any
  // other, this file would still be listed at the end.
  WriteFile(dir_ / "KEY.$$$", std::string(10000, 'x'));
  WriteFile(data_, Records({"AAAA"}, 4));
  RebuildRequest request = Request(OneKey(4, {{1, 4}}));
  request.company_code = "   ";
  RebuildIndex(request);
  CheckedEntries();
  EXPECT_EQ(testing::FileNames(dir_.path()), (std::vector<std::string>{"JOB.DAT", "JOB.IDX"}));
}

TEST_F(RebuildTest, WriteEmptyIndexCreatesTheDataFile) {
  // One key; two keys (key 0's end entry joins the final one); and keys so
  // wide and many that the end entries fill more than one leaf block.
  const IndexFileSpec specs[] = {
      OneKey(10, {{1, 4}}),
      MakeIndexFileSpec(292, {{{1, 4}, {5, 4}}, {{9, 3}}}),
      MakeIndexFileSpec(600, {{{1, 100}}, {{101, 100}}, {{201, 100}}, {{301, 100}}}),
  };
  for (const IndexFileSpec& spec : specs) {
    // WriteEmptyIndex keeps an existing data file, and the 10 bytes from the first round are no
    // whole record of 292, so the second round would end in error 59.
    std::remove(data_.c_str());
    WriteEmptyIndex(Request(spec));
    EXPECT_EQ(ReadFile(data_), std::string(spec.record_length, '\0'));
    EXPECT_EQ(ReadFile(index_), EmptyIndexImage(spec)) << spec.record_length;
  }
}

TEST_F(RebuildTest, PartialRecordAtTheEndIs59AndTouchesNothing) {
  // 15 bytes of 10-byte records, as the DataManager would refuse to open.
  WriteFile(data_, std::string(10, 'A') + std::string("BBBBB"));
  WriteFile(index_, "old index");
  // 15 bytes leave 5 over after one record. The file is refused as it stands, neither padded nor
  // cut.
  EXPECT_EQ(ErrorOf([&] { Rebuild(OneKey(10, {{1, 4}})); }), kErrorBadRecordLength);
  EXPECT_EQ(ReadFile(data_), std::string(10, 'A') + "BBBBB");
  EXPECT_EQ(ReadFile(index_), "old index");
  EXPECT_EQ(testing::FileNames(dir_.path()), (std::vector<std::string>{"JOB.DAT", "JOB.IDX"}));
}

TEST_F(RebuildTest, LeftForTheCallerTheWorkIndexWaitsInTheWorkDirectory) {
  WriteFile(data_, Records({"BBBB", "AAAA"}, 10));
  WriteFile(index_, "old index");
  fs::create_directory(dir_ / "WORK");
  RebuildRequest request = Request(OneKey(10, {{1, 4}}));
  request.install = false;
  request.work_dir = dir_ / "WORK/";
  // The callbacks below hold a reference to this list, so it must outlive the rebuild. The status
  // text is copied into a string because a string_view does not own its characters.
  std::vector<std::string> shown;
  request.prepared = [&](std::uint32_t n) { shown.push_back("prepared " + std::to_string(n)); };
  request.status_line = [&](std::string_view text) { shown.push_back(std::string(text)); };
  request.indexing = [&] { shown.push_back("indexing"); };
  const RebuildResult r = RebuildIndex(request);
  EXPECT_EQ(r.work_index, dir_ / "WORK/KEY.ABC");
  EXPECT_EQ(ReadFile(index_), "old index");
  EXPECT_EQ(testing::FileNames(dir_ / "WORK"), (std::vector<std::string>{"KEY.ABC"}));
  // The order is part of the contract: the record count first, then the sort's status text and the
  // empty text that follows it, and the indexing call once the keys are sorted.
  EXPECT_EQ(shown, (std::vector<std::string>{"prepared 2", "Sorting...", "", "indexing"}));
  EXPECT_TRUE(CheckIndexFile(r.work_index, {true, true}).ok);
}

}  // namespace
}  // namespace platform::index
