// A purged data file and its new index put in place together: whole, and
// stopped at each instant between the steps, then settled by the next open
// or by a file already open.
#include "platform/datamanager/pair_replacement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace fs = std::filesystem;
namespace ix = platform::index;
using suite_testing::TempDir;
using testing::Session;

constexpr int kLength = 12;

ix::XqidxDescription Entry() {
  ix::XqidxDescription d;
  d.name = "PAIRS";
  d.record_length = kLength;
  d.description = "pairs";
  d.keys = {ix::SegmentList{{1, 7}}};
  return d;
}

std::string Rec(int n) {
  std::string r = "K" + std::to_string(100000 + n);
  r.resize(kLength, ' ');
  return r;
}

std::set<std::string> Scan(Session& s) {
  std::set<std::string> records;
  for (int status = s.Op(kOpFirst); status == kStatusOk; status = s.Op(kOpNext)) records.insert(s.Buffer());
  return records;
}

// PAIRS with records 1..20, every third deleted; and beside it, in a work
// directory below the data directory, the purged data file and its index.
class PairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::CreateFile(dir_.path(), Entry());
    Session s(dir_.path(), "PAIRS");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    for (int n = 1; n <= 20; ++n) {
      s.Buffer() = Rec(n);
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    }
    for (int n = 3; n <= 20; n += 3) {
      s.Buffer() = Rec(n);
      ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
      ASSERT_EQ(s.Op(kOpDelete), kStatusOk);
    }
    live_ = Scan(s);
    s.Op(kOpClose);
    old_data_ = suite_testing::ReadFile(dat_);

    fs::create_directories((dir_ / "STATIONS/WS"));
    std::string purged;
    for (std::size_t at = 0; at < old_data_.size(); at += kLength) {
      const std::string r = old_data_.substr(at, kLength);
      if (r != std::string(kLength, '\0')) purged += r;
    }
    suite_testing::WriteFile(new_dat_, purged);
    purged_ = purged;
    ix::RebuildRequest request;
    request.data_file = new_dat_;
    request.index_file = idx_;
    request.key_slots = ix::SlotsFromFileSpec(testing::SpecOf(Entry()), "PAIRS.DAT", "pairs");
    request.work_dir = (dir_ / "STATIONS/WS/");
    request.company_code = "DEM";
    request.install = false;
    new_idx_ = ix::RebuildIndex(request).work_index;
    ASSERT_LT(purged.size(), old_data_.size());
  }

  // A fresh open sees the live records, in a pair whose index a rebuild of
  // its data file would give, and no marker is left.
  void ExpectSettled(const std::string& data) {
    Session s(dir_.path(), "PAIRS");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    EXPECT_EQ(Scan(s), live_);
    EXPECT_EQ(suite_testing::ReadFile(dat_), data);
    EXPECT_EQ(testing::CompareWithRebuild(dir_.path(), "PAIRS", testing::SpecOf(Entry())), "");
    EXPECT_FALSE(fs::exists(ReplacementMarkerPath(dat_)));
  }

  // Back to the state SetUp leaves, in an emptied directory.
  void Reset() {
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    SetUp();
  }

  TempDir dir_;
  std::string dat_ = (dir_ / "PAIRS.DAT");
  std::string idx_ = (dir_ / "PAIRS.IDX");
  std::string new_dat_ = (dir_ / "STATIONS/WS/QRXPURGE.DEM");
  std::string new_idx_;
  std::string old_data_;
  std::string purged_;
  std::set<std::string> live_;
};

TEST_F(PairTest, ReplacedWholeTheOpenFileFollows) {
  Session watcher(dir_.path(), "PAIRS");
  ASSERT_EQ(watcher.Op(kOpOpen), kStatusOk);
  ReplacePair(dat_, idx_, new_dat_, new_idx_);
  EXPECT_EQ(Scan(watcher), live_);
  ExpectSettled(purged_);
  EXPECT_TRUE(fs::is_empty((dir_ / "STATIONS/WS")));
}

// Stopped after the marker, after the data file's rename, after both
// renames: the next open sees the old pair, or the new pair.
TEST_F(PairTest, StoppedAtAnyStepTheNextOpenSettlesIt) {
  const struct {
    int renames;
    bool new_pair;
  } cases[] = {{0, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renames);
    Reset();
    WriteReplacementMarker(dat_, new_dat_, new_idx_);
    if (c.renames >= 1) fs::rename(new_dat_, dat_);
    if (c.renames >= 2) fs::rename(new_idx_, idx_);
    ExpectSettled(c.new_pair ? purged_ : old_data_);
  }
}

TEST_F(PairTest, AnOpenFileThatFindsTheDataFileReplacedSettlesFirst) {
  Session watcher(dir_.path(), "PAIRS");
  ASSERT_EQ(watcher.Op(kOpOpen), kStatusOk);
  WriteReplacementMarker(dat_, new_dat_, new_idx_);
  fs::rename(new_dat_, dat_);  // stopped here: the old index beside the new data file
  // Past the time a reader serves from what it proved without the lock, the
  // next read takes the lock and finds the data file replaced.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(Scan(watcher), live_);
  EXPECT_FALSE(fs::exists(ReplacementMarkerPath(dat_)));
  ExpectSettled(purged_);
}

TEST_F(PairTest, AMarkerOfAnotherPairIsNotActedOn) {
  // The marker names the new files, but the data file at the pair's name is
  // the old one: nothing is renamed, whatever the index file is.
  WriteReplacementMarker(dat_, new_dat_, new_idx_);
  EXPECT_FALSE(SettlePairReplacement(dat_, idx_));
  EXPECT_TRUE(fs::exists(new_idx_));
  suite_testing::WriteFile(ReplacementMarkerPath(dat_), "PAIR1\ndamaged\n");
  EXPECT_FALSE(SettlePairReplacement(dat_, idx_));
  EXPECT_FALSE(fs::exists(ReplacementMarkerPath(dat_)));
  ExpectSettled(old_data_);
}

// A write committed to the journal whose writer died before the files had
// it is pending until a process takes the file's lock; a settled file is not.
TEST_F(PairTest, ACommittedWriteTheFilesLackIsPendingUntilTheNextOpen) {
  const std::string jnl = dir_ / "PAIRS.JNL";
  EXPECT_FALSE(JournalPending(jnl));
  const pid_t writer = ::fork();
  if (writer == 0) {
    DataManager::Options options;
    options.data_dir = dir_.path();
    options.fault_point = [](std::string_view step) {
      if (step == "journal synced") ::raise(SIGKILL);
    };
    Session s(options, "PAIRS");
    s.Op(kOpOpen);
    s.Buffer() = Rec(90);
    s.Op(kOpInsert);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(JournalPending(jnl));
  {
    Session s(dir_.path(), "PAIRS");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    s.Buffer() = Rec(90);
    EXPECT_EQ(s.Op(kOpGetEqual), kStatusOk);  // completed by the first to meet it
  }
  EXPECT_FALSE(JournalPending(jnl));
}

}  // namespace
}  // namespace platform::datamanager
