// A process that stops while it holds a lock of a file (SIGSTOP: a hung
// client, a workstation that froze) keeps nobody waiting past the wait:
// every other operation, an open among them, answers at once or with the
// busy status within the wait, and nothing is written by an operation that
// answered busy; when the process goes on, everything works and nothing is
// lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/child_processes_testing.h"
#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using platform::testing::WaitBounded;
using suite_testing::TempDir;
using testing::Session;

constexpr int kLength = 16;
constexpr int kWaitMs = 400;

ix::XqidxDescription FrozenEntry() {
  return {.name = "FROZEN", .record_length = kLength, .description = "frozen", .keys = {ix::SegmentList{{1, 4}}}};
}

std::string Rec(const std::string& code, long value) { return testing::CounterRecord(kLength, code, value); }
long ValueOf(const std::string& r) { return testing::CounterValue(r, 4); }

DataManager::Options FrozenOptions(const std::string& dir, std::function<void(std::string_view)> fault = {}) {
  DataManager::Options options;
  options.data_dir = dir;
  options.sync = false;
  options.hold_wait_ms = kWaitMs;
  options.fault_point = std::move(fault);
  return options;
}

// A fault point that stops the process the first time it reaches `step`
// once *armed is set (the open reads the dictionary first, which is not the
// file to stop in).
std::function<void(std::string_view)> StopAt(std::string step, bool* armed) {
  return [step, armed](std::string_view at) {
    if (*armed && at == step) {
      *armed = false;
      ::raise(SIGSTOP);
    }
  };
}

// Past the time for which a read may trust its caches without the lock.
void LetTheCachesAge() {
  struct timespec ts {0, 100 * 1000 * 1000};
  ::nanosleep(&ts, nullptr);
}

// Waits (boundedly) until the child has stopped.
bool Stopped(pid_t pid) {
  for (int n = 0; n < 1000; ++n) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG | WUNTRACED) == pid) return WIFSTOPPED(status);
    struct timespec ts {0, 10 * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
  }
  return false;
}

// A child that reads C0 and, when `writes`, adds 1000 to it, stopping itself
// at `step` on the way; it ends with status 0 once all went well.
pid_t StartStoppingChild(const std::string& dir, const std::string& step, bool writes) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  bool armed = false;
  Session s(FrozenOptions(dir, StopAt(step, &armed)), "FROZEN");
  if (s.Op(kOpOpen) != kStatusOk) ::_exit(2);
  armed = true;
  LetTheCachesAge();
  s.Buffer() = Rec("C0", 0);
  if (s.Op(kOpGetEqual) != kStatusOk) ::_exit(3);
  if (writes) {
    s.Buffer() = Rec("C0", ValueOf(s.Buffer()) + 1000);
    if (s.Op(kOpUpdate) != kStatusOk) ::_exit(4);
  }
  ::_exit(0);
}

// Runs one call and checks that it answered within the wait (and some).
int Timed(const std::function<int()>& call) {
  const auto start = std::chrono::steady_clock::now();
  const int status = call();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(ms.count(), 3 * kWaitMs) << "a call waited past the lock wait";
  return status;
}

class FrozenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::CreateFile(dir_.path(), FrozenEntry());
    Session s(FrozenOptions(dir_.path()), "FROZEN");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    for (int n = 0; n < 3; ++n) {
      s.Buffer() = Rec("C" + std::to_string(n), 0);
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    }
  }

  long Value(Session& s, const std::string& code) {
    s.Buffer() = Rec(code, 0);
    return s.Op(kOpGetEqual) == kStatusOk ? ValueOf(s.Buffer()) : -1;
  }

  void ExpectWholeAfterwards(long c0, long c1) {
    Session s(FrozenOptions(dir_.path()), "FROZEN");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    EXPECT_EQ(Value(s, "C0"), c0);
    EXPECT_EQ(Value(s, "C1"), c1);
    EXPECT_EQ(testing::CompareWithRebuild(dir_.path(), "FROZEN", testing::SpecOf(FrozenEntry())), "");
  }

  TempDir dir_;
};

// Where the child stops: with the writer byte, its record in the journal
// but not yet in the files; with the files locked for its change; or in a
// read, holding the access byte shared.
struct StopCase {
  const char* step;
  bool writes;
  int reads_answer;  // what an open or a read of another process answers meanwhile
};

TEST_F(FrozenTest, AStoppedHolderOfAnyLockKeepsOthersWaitingOnlyForTheWait) {
  for (const StopCase& c : {StopCase{"journal written", true, kStatusFileHeld},
                            StopCase{"index written", true, kStatusFileHeld},
                            StopCase{"read locked", false, kStatusOk}}) {
    SCOPED_TRACE(c.step);
    Session before(FrozenOptions(dir_.path()), "FROZEN");
    ASSERT_EQ(before.Op(kOpOpen), kStatusOk);
    const long c0 = Value(before, "C0"), c1 = Value(before, "C1");
    const pid_t pid = StartStoppingChild(dir_.path(), c.step, c.writes);
    ASSERT_TRUE(Stopped(pid));

    Session other(FrozenOptions(dir_.path()), "FROZEN");
    EXPECT_EQ(Timed([&] { return other.Op(kOpOpen); }), c.reads_answer);
    EXPECT_EQ(Timed([&] { return Value(before, "C1") == c1 ? kStatusOk : before.call().status; }), c.reads_answer);
    before.Buffer() = Rec("C1", 0);
    if (before.Op(kOpGetEqual) == kStatusOk) {
      before.Buffer() = Rec("C1", c1 + 1);
      EXPECT_EQ(Timed([&] { return before.Op(kOpUpdate); }), kStatusFileHeld);
    }
    before.Buffer() = Rec("C9", 9);
    EXPECT_EQ(Timed([&] { return before.Op(kOpInsert); }), kStatusFileHeld);

    ::kill(pid, SIGCONT);
    const int status = WaitBounded(pid, 20);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the stopped process did not end well";
    // Once it went on, everything works, and no busy write was made.
    before.Buffer() = Rec("C1", 0);
    ASSERT_EQ(before.Op(kOpGetEqual), kStatusOk);
    before.Buffer() = Rec("C1", c1 + 1);
    EXPECT_EQ(before.Op(kOpUpdate), kStatusOk);
    before.Buffer() = Rec("C9", 0);
    EXPECT_EQ(before.Op(kOpGetEqual), kStatusNotFound);
    ExpectWholeAfterwards(c.writes ? c0 + 1000 : c0, c1 + 1);
  }
}

// A reader that stops after a writer looked for running reads and before
// the writer puts its committed write into the files: the write returns,
// every operation is busy until the reader goes on, then the write is there.
TEST_F(FrozenTest, AReaderStoppedDuringACommitLeavesTheWriteToTheNextOperation) {
  // The reader has the file open and reads when the writer's record is in
  // the journal, stopping with the lock taken.
  int opened[2], go[2];
  ASSERT_EQ(::pipe(opened), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    bool armed = false;
    Session s(FrozenOptions(dir_.path(), StopAt("read locked", &armed)), "FROZEN");
    if (s.Op(kOpOpen) != kStatusOk) ::_exit(2);
    LetTheCachesAge();
    char c = 'o';
    if (::write(opened[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(3);
    armed = true;
    s.Buffer() = Rec("C0", 0);
    s.Op(kOpGetEqual);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(opened[0], &c, 1), 1);
  bool told = false;
  auto fault = [&](std::string_view step) {
    if (step != "journal written" || told) return;
    told = true;
    EXPECT_EQ(::write(go[1], "x", 1), 1);
    EXPECT_TRUE(Stopped(reader));
  };
  Session writer(FrozenOptions(dir_.path(), fault), "FROZEN");
  ASSERT_EQ(writer.Op(kOpOpen), kStatusOk);
  writer.Buffer() = Rec("C2", 0);
  ASSERT_EQ(writer.Op(kOpGetEqual), kStatusOk);
  writer.Buffer() = Rec("C2", 77);
  EXPECT_EQ(Timed([&] { return writer.Op(kOpUpdate); }), kStatusOk);
  ASSERT_TRUE(told);

  Session other(FrozenOptions(dir_.path()), "FROZEN");
  EXPECT_EQ(Timed([&] { return other.Op(kOpOpen); }), kStatusFileHeld);
  EXPECT_EQ(Timed([&] { return Value(writer, "C2") == -1 ? writer.call().status : kStatusOk; }), kStatusFileHeld);

  ::kill(reader, SIGCONT);
  const int status = WaitBounded(reader, 20);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Value(writer, "C2"), 77);
  writer.Buffer() = Rec("C2", 78);
  EXPECT_EQ(writer.Op(kOpUpdate), kStatusOk);
  ExpectWholeAfterwards(0, 0);
  Session last(FrozenOptions(dir_.path()), "FROZEN");
  ASSERT_EQ(last.Op(kOpOpen), kStatusOk);
  EXPECT_EQ(Value(last, "C2"), 78);
}

}  // namespace
}  // namespace platform::datamanager
