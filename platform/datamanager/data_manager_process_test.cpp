// Several processes on one file at once: counters incremented with a
// read-update loop lose no increment, status 80 shows when a record changed
// under a reader, and the index stays what a rebuild would make; an index
// changed under a reader by another program is an error, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/child_processes_testing.h"
#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using platform::testing::Children;
using platform::testing::WaitBounded;
using suite_testing::TempDir;
using testing::Session;

constexpr int kLength = 24;
constexpr int kCounters = 5;
constexpr int kChildren = 8;
constexpr int kOpsPerChild = 2000;

ix::XqidxDescription CounterEntry() {
  ix::XqidxDescription d;
  d.name = "COUNTS";
  d.record_length = kLength;
  d.description = "counters";
  d.keys = {ix::SegmentList{{1, 6}}, ix::SegmentList{{7, 2}}};
  return d;
}

std::string Rec(const std::string& code, const std::string& group, long value) {
  std::string r(kLength, ' ');
  r.replace(0, code.size(), code);
  r.replace(6, group.size(), group);
  const std::string v = std::to_string(value);
  r.replace(kLength - v.size(), v.size(), v);
  return r;
}

long ValueOf(const std::string& r) { return std::atol(r.substr(8).c_str()); }

struct ChildReport {
  long increments = 0;
  long changed = 0;
  long live_own = 0;
  long failures = 0;
};

// One child's work; returns its report (through a pipe).
ChildReport RunChild(const std::string& dir, int child) {
  ChildReport report;
  std::mt19937 rng(1000 + child);
  Session s(dir, "COUNTS", /*sync=*/false, /*hold_wait_ms=*/30000);
  if (s.Op(kOpOpen) != kStatusOk) {
    report.failures = 1;
    return report;
  }
  std::vector<std::string> own;
  int serial = 0;
  for (int op = 0; op < kOpsPerChild; ++op) {
    const unsigned pick = rng() % 10;
    if (pick < 6) {
      const std::string code = "C" + std::to_string(rng() % kCounters);
      s.Buffer() = Rec(code, "", 0);
      if (s.Op(kOpGetEqual) != kStatusOk) {
        ++report.failures;
        continue;
      }
      for (int attempt = 0;; ++attempt) {
        s.Buffer() = Rec(code, "CT", ValueOf(s.Buffer()) + 1);
        const int status = s.Op(kOpUpdate);
        if (status == kStatusOk) {
          ++report.increments;
          break;
        }
        if (status != kStatusChanged || attempt > 10000) {
          ++report.failures;
          break;
        }
        ++report.changed;
        s.Buffer() = Rec(code, "", 0);
        if (s.Op(kOpGetEqual) != kStatusOk) {
          ++report.failures;
          break;
        }
      }
    } else if (pick < 8 || own.empty()) {
      const std::string code = "P" + std::to_string(child) + "-" + std::to_string(serial++);
      s.Buffer() = Rec(code, "G" + std::to_string(rng() % 3), op);
      if (s.Op(kOpInsert) == kStatusOk) own.push_back(code);
      else ++report.failures;
    } else {
      const std::size_t at = rng() % own.size();
      s.Buffer() = Rec(own[at], "", 0);
      if (s.Op(kOpGetEqual) != kStatusOk || s.Op(kOpDelete) != kStatusOk) ++report.failures;
      else own.erase(own.begin() + static_cast<long>(at));
      // Walk a little along the repeating key from here.
      for (int i = 0; i < 3 && s.Op(kOpNext, 1) == kStatusOk; ++i) {
      }
    }
    if (s.call().error_number != 0) ++report.failures;
  }
  report.live_own = static_cast<long>(own.size());
  return report;
}

TEST(DataManagerProcesses, ConcurrentReadUpdateLoopsLoseNoIncrement) {
  TempDir dir;
  testing::CreateFile(dir.path(), CounterEntry());
  {
    Session s(dir.path(), "COUNTS");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    for (int c = 0; c < kCounters; ++c) {
      s.Buffer() = Rec("C" + std::to_string(c), "CT", 0);
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    }
  }
  Children<ChildReport> children;
  children.Start(kChildren, [&](int child) { return RunChild(dir.path(), child); });
  const std::vector<ChildReport> reports = children.Finish(120);
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kChildren));
  ChildReport total;
  std::vector<long> live(kChildren, 0);
  for (int child = 0; child < kChildren; ++child) {
    const ChildReport& report = reports[child];
    EXPECT_EQ(report.failures, 0) << "child " << child;
    total.increments += report.increments;
    total.changed += report.changed;
    live[child] = report.live_own;
  }

  Session s(dir.path(), "COUNTS");
  ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
  long sum = 0;
  std::vector<long> own(kChildren, 0);
  for (int status = s.Op(kOpFirst); status == kStatusOk; status = s.Op(kOpNext)) {
    const std::string& r = s.Buffer();
    if (r[0] == 'C') sum += ValueOf(r);
    if (r[0] == 'P') ++own[r[1] - '0'];
  }
  EXPECT_EQ(sum, total.increments);
  EXPECT_EQ(own, live);
  // With eight writers on five records, readers must have met changes.
  EXPECT_GT(total.changed, 0);
  EXPECT_EQ(testing::CompareWithRebuild(dir.path(), "COUNTS", testing::SpecOf(CounterEntry())), "");
}

// Eight processes keep writing one file; a ninth asks for the file to
// itself (op 19). The hold is granted, nothing changes the file while it
// lasts, and after op 20 the writers go on with no error.
TEST(DataManagerProcesses, HoldIsGrantedOnAFileThatEightProcessesKeepWriting) {
  TempDir dir;
  testing::CreateFile(dir.path(), CounterEntry());
  const std::string stop = dir / "STOP";
  struct WriterReport {
    long writes = 0;
    long failures = 0;
  };
  Children<WriterReport> writers;
  writers.Start(kChildren, [&](int child) {
    WriterReport report;
    Session s(dir.path(), "COUNTS", /*sync=*/false, /*hold_wait_ms=*/30000);
    if (s.Op(kOpOpen) != kStatusOk) ++report.failures;
    for (int n = 0; report.failures == 0 && ::access(stop.c_str(), F_OK) != 0; ++n) {
      const std::string code = "W" + std::to_string(child) + "-" + std::to_string(n % 50);
      s.Buffer() = Rec(code, "", 0);
      const int found = s.Op(kOpGetEqual);
      s.Buffer() = Rec(code, "G" + std::to_string(child), n);
      const int status = s.Op(found == kStatusOk ? kOpUpdate : kOpInsert);
      if (status != kStatusOk || s.call().error_number != 0) ++report.failures;
      ++report.writes;
    }
    return report;
  });
  auto sleep_ms = [](int ms) {
    struct timespec ts {ms / 1000, (ms % 1000) * 1000L * 1000L};
    ::nanosleep(&ts, nullptr);
  };
  sleep_ms(300);
  Session holder(dir.path(), "COUNTS", false, /*hold_wait_ms=*/5000);
  ASSERT_EQ(holder.Op(kOpOpen), kStatusOk);
  holder.call().file_name = std::string(1, '\6') + "COUNTS";
  const int held = holder.Op(kOpLockName);
  std::string data, index;
  bool unchanged = false;
  if (held == kStatusOk) {
    data = suite_testing::ReadFile(dir / "COUNTS.DAT");
    index = suite_testing::ReadFile(dir / "COUNTS.IDX");
    sleep_ms(200);
    unchanged = data == suite_testing::ReadFile(dir / "COUNTS.DAT") && index == suite_testing::ReadFile(dir / "COUNTS.IDX");
    holder.Op(kOpUnlockName);
  }
  sleep_ms(200);
  const bool written_after = index != suite_testing::ReadFile(dir / "COUNTS.IDX");
  suite_testing::WriteFile(stop, "");
  for (const WriterReport& report : writers.Finish(60)) {
    EXPECT_EQ(report.failures, 0);
    EXPECT_GT(report.writes, 0);
  }
  ASSERT_EQ(held, kStatusOk) << "the hold was never granted";
  EXPECT_TRUE(unchanged) << "the file changed while it was held";
  EXPECT_TRUE(written_after) << "the writers did not go on after the hold";
  EXPECT_EQ(testing::CompareWithRebuild(dir.path(), "COUNTS", testing::SpecOf(CounterEntry())), "");
}

// Another process truncates the index in place, copies bytes over it in
// place (as a copy program does: empty the file, then write), and renames
// another file over it, while a reader keeps reading. Each read answers a
// status or the damaged-index error, never a signal, and once the index is
// whole again the reads succeed again.
TEST(DataManagerProcesses, IndexChangedUnderAReaderIsAnErrorNeverASignal) {
  TempDir dir;
  testing::CreateFile(dir.path(), CounterEntry());
  {
    Session s(dir.path(), "COUNTS");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    for (int c = 0; c < 300; ++c) {
      s.Buffer() = Rec("C" + std::to_string(c), "G" + std::to_string(c % 3), c);
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    }
  }
  const std::string idx = dir / "COUNTS.IDX";
  const std::string good = suite_testing::ReadFile(idx);
  const std::string done = dir / "DONE";
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    Session s(dir.path(), "COUNTS");
    if (s.Op(kOpOpen) != kStatusOk) ::_exit(2);
    std::mt19937 rng(5);
    // A record by its key, then a step each way along the other key: 0
    // when all went well.
    auto read_some = [&] {
      int failed = 0;
      auto check = [&] {
        // Exit status 100 + any other error number.
        const int error = s.call().error_number;
        if (error != 0 && error != kErrorIndexCorrupt) ::_exit(100 + error % 100);
        if (error != 0) ++failed;
      };
      s.Buffer() = Rec("C" + std::to_string(rng() % 300), "", 0);
      if (s.Op(kOpGetEqual) != kStatusOk) ++failed;
      check();
      s.Op(kOpNext, 1);
      check();
      s.Op(kOpPrevious, 1);
      check();
      return failed;
    };
    int errors = 0;
    while (::access(done.c_str(), F_OK) != 0) errors += read_some() > 0 ? 1 : 0;
    // The index was whole again before DONE came.
    for (int i = 0; i < 100; ++i) {
      if (read_some() != 0) ::_exit(4);
    }
    ::_exit(errors > 0 ? 0 : 5);  // 5: the reader never met the damage
  }
  auto pause = [] {
    struct timespec ts {0, 20 * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
  };
  auto in_place = [&](const std::string& bytes) {
    const int fd = ::open(idx.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  };
  std::string garbage = good;
  for (std::size_t at = 256; at < garbage.size(); ++at) garbage[at] = static_cast<char>(at * 13);
  pause();
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(::truncate(idx.c_str(), 0), 0);
    pause();
    in_place(good);
    pause();
    ASSERT_EQ(::truncate(idx.c_str(), 300), 0);
    pause();
    in_place(garbage);
    pause();
    suite_testing::WriteFile(idx + ".NEW", good.substr(0, 256));
    ASSERT_EQ(::rename((idx + ".NEW").c_str(), idx.c_str()), 0);
    pause();
    suite_testing::WriteFile(idx + ".NEW", good);
    ASSERT_EQ(::rename((idx + ".NEW").c_str(), idx.c_str()), 0);
    pause();
  }
  suite_testing::WriteFile(done, "");
  const int status = WaitBounded(reader, 60);
  ASSERT_FALSE(WIFSIGNALED(status)) << "reader killed by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform::datamanager
