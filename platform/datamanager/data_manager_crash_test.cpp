// A writer killed at any instant leaves the file pair as before or as after
// the write it was doing, and every write it finished is there: the next
// process to take the lock replays what the journal holds of a write that
// died half done. Writing children are killed with SIGKILL at random moments
// and at each step of a write's commit and of the replay; and the disk is
// left as a power loss would leave it (the pair as last synced with any of
// the later blocks, the journal as synced, a new boot). After each, the file
// must hold every finished write, the unfinished one before or after, and an
// index that is what a rebuild gives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/child_processes_testing.h"
#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "platform/datamanager/index_store.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using platform::testing::WaitBounded;
using suite_testing::ReadFile;
using suite_testing::TempDir;
using suite_testing::WriteFile;
using testing::Session;

constexpr int kLength = 48;

ix::XqidxDescription CrashEntry() {
  ix::XqidxDescription d;
  d.name = "CRASH";
  d.record_length = kLength;
  d.description = "crash";
  // A wide key so that writes split and merge blocks often.
  d.keys = {ix::SegmentList{{1, 30}}, ix::SegmentList{{31, 2}}};
  return d;
}

std::string Rec(const std::string& code, const std::string& payload) {
  std::string r(kLength, ' ');
  r.replace(0, code.size(), code);
  r.replace(30, payload.size(), payload);
  return r;
}
std::string CodeOf(const std::string& r) {
  std::string c = r.substr(0, 30);
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}
std::string PayloadOf(const std::string& r) {
  std::string p = r.substr(30);
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return p;
}

void Say(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) ::_exit(3);
}

// How a writing child runs: a short journal, so that it starts again (and
// syncs the pair first) every few writes; where it kills itself, if it does;
// whether it copies the pair aside whenever the pair is synced (what a power
// loss leaves of it at least).
struct WriterPlan {
  std::string kill_step;
  int kill_at = 0;  // the kill_at-th time the step is reached
  bool snapshots = false;
  bool hold = false;  // writes holding the file (op 19), as a purge does
};

// The pair as the disk holds it at least, taken whenever it was synced:
// one file (data length, data, index), put in place by rename so that a kill
// leaves the one before.
void Snapshot(const std::string& dir) {
  const std::string data = ReadFile(dir + "/CRASH.DAT");
  std::string both = std::to_string(data.size()) + "\n" + data + ReadFile(dir + "/CRASH.IDX");
  WriteFile(dir + "/SNAP.NEW", both);
  ::rename((dir + "/SNAP.NEW").c_str(), (dir + "/SNAP").c_str());
}

DataManager::Options CrashOptions(const std::string& dir, const WriterPlan& plan) {
  DataManager::Options options;
  options.data_dir = dir;
  options.journal_bytes = 4096;
  options.fault_point = [dir, plan, seen = 0](std::string_view step) mutable {
    if (plan.snapshots && step == "pair synced") Snapshot(dir);
    if (step == plan.kill_step && ++seen == plan.kill_at) ::raise(SIGKILL);
  };
  return options;
}

// Writes until killed: "B <op> <code> <payload>" before each write, "E"
// after it, "X" when it did not happen.
[[noreturn]] void Writer(const std::string& dir, unsigned seed, int fd, const WriterPlan& plan) {
  std::mt19937 rng(seed);
  Session s(CrashOptions(dir, plan), "CRASH");
  if (s.Op(kOpOpen) != kStatusOk) ::_exit(2);
  if (plan.hold) {
    s.call().file_name = std::string(1, '\5') + "CRASH";
    if (s.Op(kOpLockName) != kStatusOk) ::_exit(2);
    s.call().file_name = "CRASH";
  }
  for (int n = 0; n < 100000; ++n) {
    const unsigned pick = rng() % 4;
    const std::string payload = std::to_string(rng() % 1000);
    if (pick < 2) {
      const std::string code = "K" + std::to_string(seed) + "_" + std::to_string(n);
      Say(fd, "B I " + code + " " + payload);
      s.Buffer() = Rec(code, payload.substr(0, 2) + payload);
      Say(fd, s.Op(kOpInsert) == kStatusOk ? "E" : "X");
    } else {
      s.Buffer() = Rec("K" + std::to_string(rng() % (seed + 1)), "");
      if (s.Op(kOpGetGreaterOrEqual) != kStatusOk) continue;
      const std::string code = CodeOf(s.Buffer());
      if (pick == 2) {
        Say(fd, "B U " + code + " " + payload);
        s.Buffer() = Rec(code, payload.substr(0, 2) + payload);
        Say(fd, s.Op(kOpUpdate) == kStatusOk ? "E" : "X");
      } else {
        Say(fd, "B D " + code + " -");
        Say(fd, s.Op(kOpDelete) == kStatusOk ? "E" : "X");
      }
    }
  }
  ::_exit(0);
}

std::string ReadAllFrom(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

using Contents = std::map<std::string, std::string>;  // code -> payload

Contents Scan(Session& s) {
  Contents c;
  for (int status = s.Op(kOpFirst); status == kStatusOk; status = s.Op(kOpNext)) c[CodeOf(s.Buffer())] = PayloadOf(s.Buffer());
  return c;
}

// What one view holds that the other does not ("" when the same).
std::string Difference(const Contents& a, const Contents& b) {
  std::string out;
  for (const auto& [code, payload] : a) {
    auto it = b.find(code);
    if (it == b.end()) out += " only first: " + code + "=" + payload;
    else if (it->second != payload) out += " " + code + ": " + payload + " against " + it->second;
  }
  for (const auto& [code, payload] : b) {
    if (!a.count(code)) out += " only second: " + code + "=" + payload;
  }
  return out;
}

// Waits for a child at most `seconds`, then kills it; whether it ended by
// SIGKILL before that (its own or ours).
bool EndedKilled(pid_t pid, int seconds) {
  const int status = WaitBounded(pid, seconds);
  return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The file, the writes known to be in it, and a reader that stays open
// through all rounds (its caches must never outlive a write or a replay).
class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::CreateFile(dir_.path(), CrashEntry());
    ASSERT_EQ(watcher_.Op(kOpOpen), kStatusOk);
  }

  // A writing child; its log comes through the pipe.
  pid_t StartWriter(unsigned seed, const WriterPlan& plan, int& log_fd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      Writer(dir_.path(), seed, fds[1], plan);
    }
    ::close(fds[1]);
    log_fd = fds[0];
    return pid;
  }

  // Takes the finished writes of a child's log into the model; the one it
  // was doing when it died stays open.
  void ReadLog(int log_fd) {
    const std::string log = ReadAllFrom(log_fd);
    ::close(log_fd);
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.size() > 2 && line[0] == 'B') {
        std::istringstream words(line.substr(2));
        std::string op, code, payload;
        words >> op >> code >> payload;
        std::optional<std::string> after;
        if (op != "D") after = payload.substr(0, 2) + payload;
        open_write_.emplace(code, after);
      } else if (line == "E" && open_write_) {
        if (open_write_->second) model_[open_write_->first] = *open_write_->second;
        else model_.erase(open_write_->first);
        open_write_.reset();
      } else if (line == "X") {
        open_write_.reset();
      }
    }
  }

  // A fresh process's view holds every finished write and the open one
  // before or after; so does the long-lived reader's, unless the disk went
  // through a power loss. Every other round the reader is first to look: it
  // may still see the write of the dead writer as not done (the writer may
  // have been slow), or meet it half done and complete it.
  void Check(int round, bool watched = true) {
    std::optional<Contents> early;
    if (watched && round % 2 == 1) early = Scan(watcher_);
    Session s(dir_.path(), "CRASH");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk) << "round " << round;
    Contents actual = Scan(s);
    if (watched) {
      ASSERT_EQ(Difference(Scan(watcher_), actual), "") << "long-lived reader, round " << round;
    }
    if (early && *early != model_) {
      ASSERT_EQ(Difference(*early, actual), "") << "long-lived reader first, round " << round;
    }
    if (open_write_) {
      const std::string& code = open_write_->first;
      const bool before =
          model_.count(code) ? actual.count(code) && actual[code] == model_[code] : !actual.count(code);
      const bool after = open_write_->second ? actual.count(code) && actual[code] == *open_write_->second
                                             : !actual.count(code);
      ASSERT_TRUE(before || after) << "half-done write of " << code << ", round " << round;
      if (actual.count(code)) model_[code] = actual[code];
      else model_.erase(code);
      open_write_.reset();
    }
    ASSERT_EQ(actual, model_) << "round " << round;
    if (round % 3 == 0) {
      ASSERT_EQ(Consistency(), "") << "round " << round;
    }
  }

  std::string Consistency() { return testing::CompareWithRebuild(dir_.path(), "CRASH", testing::SpecOf(CrashEntry())); }

  TempDir dir_;
  Session watcher_{dir_.path(), "CRASH"};
  Contents model_;
  std::optional<std::pair<std::string, std::optional<std::string>>> open_write_;  // code, payload after
};

TEST_F(CrashTest, KilledAtRandomMomentsLeavesEveryFinishedWriteAndNothingHalfDone) {
  std::mt19937 rng(42);
  int rounds = 0, torn = 0;
  const auto start = std::chrono::steady_clock::now();
  while (rounds < 150 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    int log_fd = -1;
    const pid_t pid = StartWriter(static_cast<unsigned>(rounds + 1), WriterPlan{}, log_fd);
    ASSERT_GE(pid, 0);
    struct timespec ts {0, static_cast<long>(1 + rng() % 25) * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(EndedKilled(pid, 10)) << "writer ended by itself, round " << rounds;
    ReadLog(log_fd);
    // A change counter left odd: the kill came while the files were being
    // brought up to date.
    const std::string header = ReadFile(dir_ / "CRASH.IDX").substr(0, 32);
    if (header.size() == 32 && (header[kHeaderChangeCounter] & 1)) ++torn;
    ASSERT_NO_FATAL_FAILURE(Check(rounds));
    ++rounds;
  }
  EXPECT_GE(rounds, 50);
  EXPECT_EQ(Consistency(), "");
  std::printf("%d rounds, %d of them killed while the files were changing, %zu records\n", rounds, torn,
              model_.size());
}

// Each step of a commit in turn: after the record is written, after it is
// synced, with the index written and the data not, with both written, and
// after the pair was synced for a journal that starts again; a holder's
// write before and after its pair is synced; and the replay itself, killed
// half done and done again by the next process.
TEST_F(CrashTest, KilledAtEachStepOfTheCommitAndOfTheReplay) {
  const char* const steps[] = {"journal written", "journal synced", "index written", "files written", "pair synced"};
  std::mt19937 rng(7);
  int round = 0;
  for (const char* step : steps) {
    for (int repeat = 0; repeat < 3; ++repeat, ++round) {
      SCOPED_TRACE(step);
      int log_fd = -1;
      const pid_t pid = StartWriter(static_cast<unsigned>(100 + round), WriterPlan{step, 1 + static_cast<int>(rng() % 6)}, log_fd);
      ASSERT_GE(pid, 0);
      ASSERT_TRUE(EndedKilled(pid, 20)) << "the writer never reached the step";
      ReadLog(log_fd);
      ASSERT_NO_FATAL_FAILURE(Check(round));
    }
  }
  // A holder's writes sync the pair before they return.
  for (const char* step : {"files written", "pair synced after"}) {
    for (int repeat = 0; repeat < 2; ++repeat, ++round) {
      SCOPED_TRACE(std::string("holding, ") + step);
      int log_fd = -1;
      WriterPlan plan{step, 2 + static_cast<int>(rng() % 5)};
      plan.hold = true;
      const pid_t pid = StartWriter(static_cast<unsigned>(100 + round), plan, log_fd);
      ASSERT_GE(pid, 0);
      ASSERT_TRUE(EndedKilled(pid, 20)) << "the writer never reached the step";
      ReadLog(log_fd);
      ASSERT_NO_FATAL_FAILURE(Check(round));
    }
  }
  for (int repeat = 0; repeat < 3; ++repeat, ++round) {
    int log_fd = -1;
    const pid_t pid = StartWriter(static_cast<unsigned>(100 + round), WriterPlan{"index written", 1 + repeat}, log_fd);
    ASSERT_GE(pid, 0);
    ASSERT_TRUE(EndedKilled(pid, 20));
    ReadLog(log_fd);
    const pid_t replayer = ::fork();
    if (replayer == 0) {
      Session s(CrashOptions(dir_.path(), WriterPlan{"recovering", 1}), "CRASH");
      s.Op(kOpOpen);
      ::_exit(0);
    }
    ASSERT_TRUE(EndedKilled(replayer, 20)) << "the open did not replay the journal";
    ASSERT_NO_FATAL_FAILURE(Check(round));
  }
  EXPECT_EQ(Consistency(), "");
}

// What the disk holds of the pair after a power loss: for each block of the
// index and each record of the data file, what it held when the pair was
// last synced or anything written since (here: the last version), and
// either length; the journal as synced. The boot is a new one.
void LoseThePower(const std::string& dir, std::mt19937& rng) {
  const std::string snapshot = ReadFile(dir + "/SNAP");
  const std::size_t data_length = std::stoul(snapshot);
  const std::size_t data_at = snapshot.find('\n') + 1;
  const std::string synced_data = snapshot.substr(data_at, data_length);
  const std::string synced_index = snapshot.substr(data_at + data_length);
  for (const auto& [name, unit, synced] :
       {std::tuple<std::string, std::size_t, std::string>{"IDX", 256, synced_index}, {"DAT", kLength, synced_data}}) {
    std::string disk = ReadFile(dir + "/CRASH." + name);
    for (std::size_t at = 0; at + unit <= std::min(synced.size(), disk.size()); at += unit) {
      if (rng() % 2) disk.replace(at, unit, synced, at, unit);
    }
    if (rng() % 2) disk.resize(synced.size(), '\0');
    WriteFile(dir + "/CRASH." + name, disk);
  }
  testing::PretendARebootSince(dir + "/CRASH.JNL");
}

// Every other round the writer dies right after its record is synced, and a
// process looks at the file before the power goes: what it saw stays so
// (the record it found is completed then, never later by a replay).
TEST_F(CrashTest, PowerLossLosesNoFinishedWriteAndBringsNoneBackThatWasSeenUndone) {
  std::mt19937 rng(9);
  for (int round = 0; round < 24; ++round) {
    // What the disk holds now: the last process left the pair synced.
    Snapshot(dir_.path());
    int log_fd = -1;
    WriterPlan plan;
    plan.snapshots = true;
    if (round % 2) {
      plan.kill_step = "journal synced";
      plan.kill_at = 1 + static_cast<int>(rng() % 8);
    }
    const pid_t pid = StartWriter(static_cast<unsigned>(200 + round), plan, log_fd);
    ASSERT_GE(pid, 0);
    if (round % 2 == 0) {
      struct timespec ts {0, static_cast<long>(5 + rng() % 30) * 1000 * 1000};
      ::nanosleep(&ts, nullptr);
      ::kill(pid, SIGKILL);
    }
    ASSERT_TRUE(EndedKilled(pid, 20));
    ReadLog(log_fd);
    if (round % 2) {
      ASSERT_NO_FATAL_FAILURE(Check(round, /*watched=*/false));
      Snapshot(dir_.path());
    }
    LoseThePower(dir_.path(), rng);
    ASSERT_NO_FATAL_FAILURE(Check(round, /*watched=*/false));
  }
  EXPECT_EQ(Consistency(), "");
}

}  // namespace
}  // namespace platform::datamanager
