/*
 * Builds an index file on disk, walks its entries in order and checks at each stop that NextInLeaf
 * and StepNext agree. The fixture writes the data file, rebuilds the index from it and gives the
 * descriptor to the store that the tree reads through. The walk starts with Seek, takes the leaf
 * and index at the path's last level as the hint, and uses StepNext as the reference. Inside a
 * leaf both must reach the same entry; at a leaf's end the hinted step must give null.
 */
#include "platform/datamanager/key_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/datamanager/index_store.h"
#include "platform/index/index_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "platform/index/index_writer.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;

// A rebuilt index of 200 records under one 8-byte key (25 entries a leaf,
// so several leaves), opened through a store and a tree.
class KeyTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> texts;
    // 7 and 200 share no factor, so the 200 keys are distinct but out of order: i = 29 gives 203 %
    // 200 = 3, "K1000003".
    for (int i = 0; i < 200; ++i) texts.push_back("K" + std::to_string(1000000 + i * 7 % 200));
    suite_testing::WriteFile(dir_ / "T.DAT", ix::testing::Records(texts, 8));
    ix::RebuildRequest r;
    r.data_file = dir_ / "T.DAT";
    r.index_file = dir_ / "T.IDX";
    r.key_slots = ix::SlotsFromFileSpec(ix::MakeIndexFileSpec(8, {{{1, 8}}}), "T.DAT", "Test");
    ix::RebuildIndex(r);
    fd_ = ::open((dir_ / "T.IDX").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
    store_.SetFile(fd_);
    store_.Refresh();
  }
  void TearDown() override {
    // Runs even when the ASSERT in SetUp has failed, hence the test for -1.
    if (fd_ >= 0) ::close(fd_);
  }

  suite_testing::TempDir dir_;
  int fd_ = -1;
  IndexStore store_;
  // The tree keeps a reference to store_, so it must be declared after it.
  KeyTree tree_{store_, 8};
};

TEST_F(KeyTreeTest, NextInLeafAgreesWithStepNextWithinALeafAndDeclinesElsewhere) {
  const std::string low(8, '\0');
  TreePath p = tree_.Seek(EntryTarget{reinterpret_cast<const unsigned char*>(low.data()), 0}, false);
  const std::uint32_t root = LoadU16(store_.Header() + kHeaderRoot);
  int within = 0;
  int crossings = 0;
  std::string previous_key;
  for (int step = 0; step < 300; ++step) {
    const unsigned char* e = tree_.EntryAt(p);
    ASSERT_NE(e, nullptr);
    const std::string key(reinterpret_cast<const char*>(e), 8);
    const EntryTarget at{e, tree_.EntryRecord(e)};
    const std::uint32_t leaf = p.block[p.depth - 1];
    const int index = p.index[p.depth - 1];
    const unsigned char* hinted = tree_.NextInLeaf(leaf, index, at);

    // A hint that names another entry, an upper block, or no block at all is
    // declined.
    if (!previous_key.empty()) {
      const EntryTarget other{reinterpret_cast<const unsigned char*>(previous_key.data()), at.record};
      EXPECT_EQ(tree_.NextInLeaf(leaf, index, other), nullptr) << step;
    }
    EXPECT_EQ(tree_.NextInLeaf(root, 0, at), nullptr);
    EXPECT_EQ(tree_.NextInLeaf(0, index, at), nullptr);
    EXPECT_EQ(tree_.NextInLeaf(store_.BlockCount() + 1, index, at), nullptr);
    EXPECT_EQ(tree_.NextInLeaf(leaf, -1, at), nullptr);

    previous_key = key;
    TreePath next = p;
    if (!tree_.StepNext(next)) {
      EXPECT_EQ(hinted, nullptr);
      break;
    }
    if (next.block[next.depth - 1] == leaf) {
      // Compares addresses, not bytes: both ways must end at the same place in the cached block.
      EXPECT_EQ(hinted, tree_.EntryAt(next)) << step;
      ++within;
    } else {
      EXPECT_EQ(hinted, nullptr) << step;  // the last entry of its leaf
      ++crossings;
    }
    p = next;
  }
  EXPECT_GT(within, 150);
  // 200 entries at 25 a leaf need at least 8 leaves, so at least 7 crossings.
  EXPECT_GE(crossings, 7);
}

}  // namespace
}  // namespace platform::datamanager
