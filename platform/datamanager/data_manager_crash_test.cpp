// A writer killed at any instant leaves the file pair as before or as after
// the write it was doing: the next process to take the lock rolls a hot
// journal back. Each round kills a writing child with SIGKILL at a random
// moment, reopens the file, and checks every committed write is there and
// the index is what a rebuild gives.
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

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using suite_testing::TempDir;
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

// Writes until killed: "B <op> <code> <payload>" before each write, "E"
// after it, "X" when it did not happen.
[[noreturn]] void Writer(const std::string& dir, unsigned seed, int fd) {
  std::mt19937 rng(seed);
  Session s(dir, "CRASH", /*sync=*/true);
  if (s.Op(kOpOpen) != kStatusOk) ::_exit(2);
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

TEST(DataManagerCrash, KilledWritersLeaveEveryCommittedWriteAndNothingHalfDone) {
  TempDir dir;
  testing::CreateFile(dir.path(), CrashEntry());
  const ix::IndexFileSpec spec = testing::SpecOf(CrashEntry());
  Contents model;
  std::mt19937 rng(42);
  int rounds = 0, hot = 0;
  // A reader that stays open through all rounds: its caches must never
  // outlive a write or a rollback.
  Session watcher(dir.path(), "CRASH");
  ASSERT_EQ(watcher.Op(kOpOpen), kStatusOk);
  const auto start = std::chrono::steady_clock::now();
  while (rounds < 200 && std::chrono::steady_clock::now() - start < std::chrono::seconds(25)) {
    const unsigned seed = static_cast<unsigned>(rounds + 1);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Writer(dir.path(), seed, fds[1]);
    }
    ::close(fds[1]);
    struct timespec ts {0, static_cast<long>(1 + rng() % 25) * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, round " << rounds;
    const std::string log = ReadAllFrom(fds[0]);
    ::close(fds[0]);

    // Replay the log: finished writes into the model; an unfinished one is
    // allowed either way.
    std::optional<std::pair<std::string, std::optional<std::string>>> open_write;  // code, payload after
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.size() > 2 && line[0] == 'B') {
        std::istringstream words(line.substr(2));
        std::string op, code, payload;
        words >> op >> code >> payload;
        std::optional<std::string> after;
        if (op != "D") after = payload.substr(0, 2) + payload;
        open_write.emplace(code, after);
      } else if (line == "E" && open_write) {
        if (open_write->second) model[open_write->first] = *open_write->second;
        else model.erase(open_write->first);
        open_write.reset();
      } else if (line == "X") {
        open_write.reset();
      }
    }
    if (suite_testing::ReadFile(dir / "CRASH.JNL").size() > 0) ++hot;

    // Every other round the long-lived reader is first to meet the hot
    // journal, and rolls it back from a read.
    Contents watched;
    if (rounds % 2 == 1) watched = Scan(watcher);
    Session s(dir.path(), "CRASH");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk) << "round " << rounds;
    Contents actual = Scan(s);
    if (rounds % 2 == 0) watched = Scan(watcher);
    ASSERT_EQ(watched, actual) << "long-lived reader, round " << rounds;
    if (open_write) {
      const std::string& code = open_write->first;
      const bool before = model.count(code) ? actual.count(code) && actual[code] == model[code] : !actual.count(code);
      const bool after = open_write->second ? actual.count(code) && actual[code] == *open_write->second
                                            : !actual.count(code);
      ASSERT_TRUE(before || after) << "half-done write of " << code << ", round " << rounds;
      if (actual.count(code)) model[code] = actual[code];
      else model.erase(code);
    }
    ASSERT_EQ(actual, model) << "round " << rounds;
    if (rounds % 5 == 0) {
      ASSERT_EQ(testing::CompareWithRebuild(dir.path(), "CRASH", spec), "") << "round " << rounds;
    }
    ++rounds;
  }
  EXPECT_GE(rounds, 50);
  EXPECT_GT(hot, 0) << "no kill ever hit a write in progress";
  EXPECT_EQ(testing::CompareWithRebuild(dir.path(), "CRASH", spec), "");
  std::printf("%d rounds, %d hot journals rolled back, %zu records\n", rounds, hot, model.size());
}

}  // namespace
}  // namespace platform::datamanager
