/*
 * Builds one small index with the rebuild, keeps its bytes in memory and runs the checker over
 * them, whole or with a few bytes overwritten. A fresh image must pass both with and without the
 * strict option, while each listed kind of damage must give a failed result with an error text.
 * The offsets used for damage depend on the exact block layout the fixture produces, so changing
 * the fixture's records or keys means working them out again.
 */
#include "platform/index/index_check.h"

#include <gtest/gtest.h>

#include "platform/index/index_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "platform/index/index_writer.h"

namespace platform::index {
namespace {

using testing::Records;
using suite_testing::TempDir;
using suite_testing::WriteFile;

// A real index of 60 records, 5 of them empty, with two keys: W = 5, E = 7,
// B = 36, so 110 + 1 + 1 entries span four leaves under one upper block.
class CheckTest : public ::testing::Test {
 protected:
  // The data file has to exist before RebuildIndex runs, and the index is read back only
  // afterwards. Empty texts fall at i = 0, 12, 24, 36 and 48, which are records 1, 13, 25, 37 and
  // 49 because records count from 1.
  void SetUp() override {
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) texts.push_back(i % 12 == 0 ? "" : "R" + std::to_string(1000 + i));
    WriteFile(dir_ / "X.DAT", Records(texts, 6));
    RebuildRequest r;
    r.data_file = dir_ / "X.DAT";
    r.index_file = dir_ / "X.IDX";
    r.key_slots = SlotsFromFileSpec(MakeIndexFileSpec(6, {{{1, 4}}, {{3, 2}, {5, 2}}}), "X.DAT", "");
    RebuildIndex(r);
    image_ = suite_testing::ReadFile(dir_ / "X.IDX");
  }

  // Overwrites bytes in a copy, so image_ stays intact for the next case and the length is
  // unchanged as long as the patch ends inside the image.
  std::string Damaged(std::size_t at, std::string bytes) const { return std::string(image_).replace(at, bytes.size(), bytes); }

  TempDir dir_;
  std::string image_;
};

TEST_F(CheckTest, AFreshRebuildPassesEveryCheck) {
  for (bool strict : {false, true}) {
    const IndexCheckResult r = CheckIndexImage(image_, {true, strict});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.leaf_entries, 55u * 2 + 2);
    EXPECT_EQ(r.free_records, 5u);
    EXPECT_EQ(r.depth, 2);
    EXPECT_EQ(r.blocks, 7u);  // header, 1 free, 4 leaves, 1 root
  }
  const Decoded<std::vector<IndexEntry>> entries = ListLeafEntries(dir_ / "X.IDX");
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ(entries.value->front(), (IndexEntry{"0R100", 2}));
  EXPECT_EQ(*ListFreeRecords(dir_ / "X.IDX").value, (std::vector<std::uint16_t>{1, 13, 25, 37, 49}));
}

TEST_F(CheckTest, DamageIsReportedNotTrusted) {
  // Block n starts at (n - 1) * 256, so the first leaf is block 3 and the root block 7. Entries
  // begin 3 bytes into a block and take 7 bytes each, so + 3 + 5 reaches the first record number
  // and + 3 + 7 + 5 the second.
  const std::size_t leaf1 = 2 * 256, root = 6 * 256;
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", image_.substr(0, image_.size() - 1)},
      {"one block short", image_.substr(0, image_.size() - 256)},
      {"empty file", ""},
      {"header kind", Damaged(0, "X")},
      {"root out of range", Damaged(1, testing::Bytes({99, 0}))},
      {"garbage leaf", Damaged(leaf1, std::string(256, '\x5A'))},
      {"leaf kind", Damaged(leaf1, "I")},
      {"leaf order", Damaged(leaf1 + 3, "9")},
      {"record beyond N", Damaged(leaf1 + 3 + 5, testing::Bytes({200, 0}))},
      {"upper key differs from child", Damaged(root + 3, "Z")},
      {"root points at the header", Damaged(root + 3 + 5, testing::Bytes({1, 0}))},
      {"root points at itself", Damaged(root + 3 + 5, testing::Bytes({7, 0}))},
      {"child twice", Damaged(root + 3 + 7 + 5, testing::Bytes({3, 0}))},
      {"free chain cycle", Damaged(256 + 1, testing::Bytes({2, 0}))},
      {"free block kind", Damaged(256, "D")},
      {"free record beyond N", Damaged(256 + 5, testing::Bytes({61, 0}))},
      {"final end entry lost", Damaged(5 * 256 + 1, testing::Bytes({7 * 3, 0}))},
  };
  for (const auto& [name, bytes] : cases) {
    const IndexCheckResult r = CheckIndexImage(bytes, {true, false});
    EXPECT_FALSE(r.ok) << name;
    EXPECT_FALSE(r.error.empty()) << name;
  }
}

TEST_F(CheckTest, CheapCheckLooksAtHeaderAndRootOnly) {
  // The same misordered leaf fails in the full check above; with the first option false it goes
  // unnoticed, while a wrong kind byte in the root is still found.
  EXPECT_TRUE(CheckIndexImage(Damaged(2 * 256 + 3, "9"), {false, false}).ok);
  EXPECT_FALSE(CheckIndexImage(Damaged(6 * 256, "Z"), {false, false}).ok);
}

TEST_F(CheckTest, StrictLayoutWantsRebuildValues) {
  EXPECT_TRUE(CheckIndexImage(Damaged(17, "\x01"), {true, false}).ok);  // the DataManager's own bytes
  EXPECT_FALSE(CheckIndexImage(Damaged(17, "\x01"), {true, true}).ok);
  // Offset 15 holds the last block, which a rebuild sets to the root, here 7; 6 breaks that
  // equality.
  EXPECT_FALSE(CheckIndexImage(Damaged(15, testing::Bytes({6, 0})), {true, true}).ok);
}

TEST(CheckFile, MissingFileIsNotOk) {
  TempDir dir;
  const IndexCheckResult r = CheckIndexFile(dir / "NONE.IDX");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace platform::index
