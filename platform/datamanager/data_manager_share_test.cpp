// Several hosts on one network share: processes working through two mounts
// of one GlusterFS volume (two clients of one server, each mount playing a
// host of its own), with the client caches off as a share needs them,
// increment one shared record and records of their own with read-update
// loops and insert records, while some of them are killed and started
// again. Looked at through the other mount, no write that returned is lost,
// none is made twice, and the index is what a rebuild would make. A volume
// with the client's default caches is refused.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/child_processes_testing.h"
#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "platform/datamanager/gluster_volume_testing.h"
#include "platform/datamanager/network_share.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using testing::GlusterVolume;
using testing::Session;

constexpr int kLength = 20;
constexpr int kWorkers = 8;
constexpr int kIncrements = 100;
constexpr int kKills = 6;

ix::XqidxDescription ShareEntry() {
  return {.name = "SHARE", .record_length = kLength, .description = "share", .keys = {ix::SegmentList{{1, 8}}}};
}

std::string Rec(const std::string& code, long value) { return testing::CounterRecord(kLength, code, value); }
long ValueOf(const std::string& r) { return testing::CounterValue(r, 8); }
std::string Own(int worker) { return "OWN" + std::to_string(worker); }

// Each mount plays a host of its own, with a boot of its own.
DataManager::Options ShareOptions(const std::string& dir, int host = 0) {
  DataManager::Options options;
  options.data_dir = dir;
  options.hold_wait_ms = 60000;
  options.boot = std::string(16, static_cast<char>('A' + host));
  return options;
}

// Adds 1 to the record, reading it again whenever another process changed
// it first; false when that does not work.
bool Increment(Session& s, const std::string& code) {
  for (int attempt = 0; attempt < 10000; ++attempt) {
    s.Buffer() = Rec(code, 0);
    if (s.Op(kOpGetEqual) != kStatusOk) return false;
    s.Buffer() = Rec(code, ValueOf(s.Buffer()) + 1);
    const int status = s.Op(kOpUpdate);
    if (status == kStatusOk) return true;
    if (status != kStatusChanged) return false;
  }
  return false;
}

// The records the `start`-th start of a worker inserts, in their order.
std::string Added(int worker, int start, int n) {
  return "N" + std::to_string(worker) + "g" + std::to_string(start) + "-" + std::to_string(n);
}

// A worker: `count` increments of the shared record and of its own, and
// every fourth time a record of its own inserted (the files grow), each
// told through the pipe once it returned ('S', 'O', 'I').
[[noreturn]] void Work(const std::string& dir, int worker, int start, int count, int fd) {
  Session s(ShareOptions(dir, worker % 2), "SHARE");
  if (s.Op(kOpOpen) != kStatusOk) ::_exit(2);
  for (int n = 0; n < count; ++n) {
    if (!Increment(s, "SHARED") || ::write(fd, "S", 1) != 1) ::_exit(3);
    if (!Increment(s, Own(worker)) || ::write(fd, "O", 1) != 1) ::_exit(4);
    if (n % 4 != 0) continue;
    s.Buffer() = Rec(Added(worker, start, n / 4), n);
    if (s.Op(kOpInsert) != kStatusOk || ::write(fd, "I", 1) != 1) ::_exit(5);
  }
  ::_exit(0);
}

struct Worker {
  pid_t pid = -1;
  int pipe = -1;
  int shared = 0, own = 0;    // increments that returned
  std::vector<int> inserted;  // inserts that returned, by start
  int killed = 0;
};

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = GlusterVolume::Unavailable();
    if (!why.empty()) GTEST_SKIP() << "no GlusterFS volume can be had here: " << why;
    volume_.emplace(testing::kSafeGlusterOptions);
    if (!volume_->unavailable_reason().empty())
      GTEST_SKIP() << "no GlusterFS volume can be had here: " << volume_->unavailable_reason();
    ASSERT_TRUE(volume_->ok()) << volume_->error();
  }

  void Start(Worker& w, int worker) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    w.pid = ::fork();
    ASSERT_GE(w.pid, 0);
    w.inserted.push_back(0);
    if (w.pid == 0) {
      ::close(fds[0]);
      Work(volume_->mount(worker % 2), worker, static_cast<int>(w.inserted.size()) - 1, kIncrements - w.shared,
           fds[1]);
    }
    ::close(fds[1]);
    w.pipe = fds[0];
  }

  // Reads what the worker told; false once it has ended.
  bool Take(Worker& w) {
    char bytes[64];
    const ssize_t n = ::read(w.pipe, bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) ++(bytes[i] == 'S' ? w.shared : bytes[i] == 'O' ? w.own : w.inserted.back());
    return n > 0;
  }

  // A test that stopped early leaves no worker on the volume.
  void TearDown() override {
    for (Worker& w : workers_) {
      if (w.pipe < 0) continue;
      ::kill(w.pid, SIGKILL);
      platform::testing::WaitBounded(w.pid, 30);
      ::close(w.pipe);
    }
  }

  std::optional<GlusterVolume> volume_;
  std::vector<Worker> workers_;
};

TEST_F(ShareTest, WorkersOnTwoMountsKilledAndStartedAgainLoseNoIncrement) {
  testing::CreateFile(volume_->mount(0), ShareEntry());
  {
    Session s(ShareOptions(volume_->mount(0)), "SHARE");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    s.Buffer() = Rec("SHARED", 0);
    ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    for (int w = 0; w < kWorkers; ++w) {
      s.Buffer() = Rec(Own(w), 0);
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    }
  }
  std::vector<Worker>& workers = workers_;
  workers.resize(kWorkers);
  for (int w = 0; w < kWorkers; ++w) ASSERT_NO_FATAL_FAILURE(Start(workers[w], w));

  std::mt19937 rng(5);
  int kills = 0, running = kWorkers, told = 0;
  const auto start = std::chrono::steady_clock::now();
  while (running > 0) {
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(240)) << "the workers did not end";
    std::vector<pollfd> fds;
    for (const Worker& w : workers) fds.push_back({w.pipe, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 1000);
    for (int i = 0; i < kWorkers; ++i) {
      Worker& w = workers[i];
      if (w.pipe < 0 || fds[i].revents == 0) continue;
      const int before = w.shared;
      if (Take(w)) {
        told += w.shared - before;
        continue;
      }
      ::close(w.pipe);
      w.pipe = -1;
      const int status = platform::testing::WaitBounded(w.pid, 30);
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && w.shared < kIncrements) {
        ASSERT_NO_FATAL_FAILURE(Start(w, i));  // killed: started again for the rest
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << i << " status " << status;
        --running;
      }
    }
    // Now and then a worker is killed in the middle of its work.
    if (kills < kKills && told > (kills + 1) * 90) {
      Worker& w = workers[rng() % kWorkers];
      if (w.pipe >= 0 && w.shared < kIncrements - 5) {
        ::kill(w.pid, SIGKILL);
        ++w.killed;
        ++kills;
      }
    }
  }

  // Through the other mount: every increment that returned, and at most
  // the one under way when a worker was killed.
  Session s(ShareOptions(volume_->mount(1), 1), "SHARE");
  ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
  s.Buffer() = Rec("SHARED", 0);
  ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
  const long shared = ValueOf(s.Buffer());
  EXPECT_GE(shared, kWorkers * kIncrements) << "shared increments lost";
  EXPECT_LE(shared, kWorkers * kIncrements + kills) << "shared increments made twice";
  for (int w = 0; w < kWorkers; ++w) {
    s.Buffer() = Rec(Own(w), 0);
    ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
    EXPECT_GE(ValueOf(s.Buffer()), workers[w].own) << Own(w);
    EXPECT_LE(ValueOf(s.Buffer()), workers[w].own + workers[w].killed) << Own(w);
  }
  int added = 0, confirmed = 0;
  for (int w = 0; w < kWorkers; ++w) {
    for (int start = 0; start < static_cast<int>(workers[w].inserted.size()); ++start) {
      for (int n = 0; n < workers[w].inserted[start]; ++n, ++confirmed) {
        s.Buffer() = Rec(Added(w, start, n), 0);
        EXPECT_EQ(s.Op(kOpGetEqual), kStatusOk) << Added(w, start, n) << " lost";
      }
    }
  }
  s.Buffer() = Rec("N", 0);
  for (int status = s.Op(kOpGetGreaterOrEqual); status == kStatusOk && s.Buffer()[0] == 'N'; status = s.Op(kOpNext))
    ++added;
  EXPECT_GE(added, confirmed);
  EXPECT_LE(added, confirmed + kills);
  EXPECT_EQ(testing::CompareWithRebuild(volume_->mount(1), "SHARE", testing::SpecOf(ShareEntry())), "");
  std::printf("%d workers on two mounts, %d increments each, %d killed\n", kWorkers, kIncrements, kills);
}

// A volume with the client's default caches is refused, by the open and
// by what the programs ask at their start, and says which caches to turn off.
TEST(ShareRefusal, AVolumeWithTheDefaultClientCachesIsRefused) {
  const std::string why = GlusterVolume::Unavailable();
  if (!why.empty()) GTEST_SKIP() << "no GlusterFS volume can be had here: " << why;
  GlusterVolume volume;
  if (!volume.unavailable_reason().empty())
    GTEST_SKIP() << "no GlusterFS volume can be had here: " << volume.unavailable_reason();
  ASSERT_TRUE(volume.ok()) << volume.error();
  const std::string reason = UnsafeShareReason(volume.mount(0));
  EXPECT_NE(reason.find("The data directory " + volume.mount(0) + " is on the GlusterFS volume"), std::string::npos)
      << reason;
  EXPECT_NE(reason.find("performance.quick-read"), std::string::npos) << reason;
  EXPECT_NE(reason.find("performance.write-behind"), std::string::npos) << reason;
  Session create(ShareOptions(volume.mount(0)), "XQIDX");
  EXPECT_EQ(create.Op(kOpCreate), kStatusUnsafeShare);
  // A file made elsewhere and copied onto the share does not open there.
  suite_testing::TempDir local;
  testing::CreateFile(local.path(), ShareEntry());
  for (const char* name : {"XQIDX.DAT", "XQIDX.IDX", "SHARE.DAT", "SHARE.IDX"})
    suite_testing::WriteFile(volume.mount(0) + "/" + name, suite_testing::ReadFile(local / name));
  Session s(ShareOptions(volume.mount(0)), "SHARE");
  EXPECT_EQ(s.Op(kOpOpen), kStatusUnsafeShare);
}

}  // namespace
}  // namespace platform::datamanager

namespace platform::datamanager {
namespace {

// A rebuild on one host, in turns of the index alone and of the whole pair
// (a purge), under its hold: the other host, whose directory cache may show
// the old files for a while, writes into the new ones.
TEST_F(ShareTest, FilesReplacedOnOneHostAreFollowedOnTheOther) {
  testing::CreateFile(volume_->mount(0), ShareEntry());
  const std::string dir = volume_->mount(0);
  Session a(ShareOptions(dir, 0), "SHARE");
  Session b(ShareOptions(volume_->mount(1), 1), "SHARE");
  ASSERT_EQ(a.Op(kOpOpen), kStatusOk);
  ASSERT_EQ(b.Op(kOpOpen), kStatusOk);
  auto hold = [&](int op) {
    a.call().file_name = std::string(1, '\5') + "SHARE";
    const int status = a.Op(op);
    a.call().file_name = "SHARE";
    return status;
  };
  for (int round = 0; round < 4; ++round) {
    b.Buffer() = Rec("B" + std::to_string(round), round);
    ASSERT_EQ(b.Op(kOpInsert), kStatusOk) << round;
    ASSERT_EQ(hold(kOpLockName), kStatusOk);
    const bool pair = round % 2 == 1;
    if (pair) suite_testing::WriteFile(dir + "/NEW.DAT", suite_testing::ReadFile(dir + "/SHARE.DAT"));
    ix::RebuildRequest request;
    request.data_file = dir + (pair ? "/NEW.DAT" : "/SHARE.DAT");
    request.index_file = dir + "/SHARE.IDX";
    request.key_slots = ix::SlotsFromFileSpec(testing::SpecOf(ShareEntry()), "SHARE.DAT", "share");
    request.work_dir = dir + "/";
    request.install = !pair;
    const ix::RebuildResult built = ix::RebuildIndex(request);
    if (pair) ReplacePair(dir + "/SHARE.DAT", dir + "/SHARE.IDX", dir + "/NEW.DAT", built.work_index);
    hold(kOpUnlockName);
    b.Buffer() = Rec("C" + std::to_string(round), round);
    ASSERT_EQ(b.Op(kOpInsert), kStatusOk) << round;
    Session check(ShareOptions(dir, 2), "SHARE");
    ASSERT_EQ(check.Op(kOpOpen), kStatusOk) << round;
    for (const std::string& code : {"B" + std::to_string(round), "C" + std::to_string(round)}) {
      check.Buffer() = Rec(code, 0);
      EXPECT_EQ(check.Op(kOpGetEqual), kStatusOk) << code;
    }
    EXPECT_EQ(testing::CompareWithRebuild(dir, "SHARE", testing::SpecOf(ShareEntry())), "") << round;
  }
}

}  // namespace
}  // namespace platform::datamanager
