// A rebuild with purge killed at any moment leaves the old pair usable or
// the new pair in place, never a data file without its index: each round
// deletes and adds records, starts IDXBUILD purging JOB, kills it with
// SIGKILL at a random moment, and then opens JOB afresh and through a file
// that stayed open all along, both reading exactly the live records, in an
// index a rebuild of the data file would give.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "testing/base/files.h"
#include "testing/headless_run.h"
#include "testing/started_chain.h"
#include "utilities/idxbuild/idxbuild_testing.h"

extern char** environ;

namespace utilities::idxbuild {
namespace {

namespace fs = std::filesystem;
using testing::FileSession;
using testing::JobRecord;
using testing::ReindexRun;

// IDXBUILD started and left running: method 3, JOB marked for purge.
class Rebuild {
 public:
  Rebuild(const ReindexRun& run, const std::string& dir) {
    frame::ChainArea chain = run.Chain();
    chain.NextProgram.clear();
    suite_testing::WriteChain(dir + "/CHAIN", chain);
    std::map<std::string, std::string> env = suite_testing::HeadlessEnv(dir, "3<Enter>-<F9>");
    env["SUITE_STATION"] = "WS1";
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (env.count(entry.substr(0, entry.find('='))) == 0) env_.push_back(entry);
    }
    for (const auto& [name, value] : env) env_.push_back(name + "=" + value);
    for (std::string& s : env_) envp_.push_back(s.data());
    envp_.push_back(nullptr);
    program_ = suite_testing::BinDir() + "/idxbuild";
    cwd_ = run.work_dir();
  }

  pid_t Start() {
    char* argv[] = {program_.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(cwd_.c_str()) != 0) ::_exit(127);
      ::execve(program_.c_str(), argv, envp_.data());
      ::_exit(127);
    }
    return pid;
  }

 private:
  std::vector<std::string> env_;
  std::vector<char*> envp_;
  std::string program_;
  std::string cwd_;
};


std::set<std::string> Scan(FileSession& s) {
  std::set<std::string> records;
  for (int status = s.Op(platform::kOpFirst); status == 0; status = s.Op(platform::kOpNext)) records.insert(s.Buffer());
  return records;
}

std::string Key(int n) { return "K" + std::to_string(1000000 + n); }

TEST(IdxbuildCrash, KilledRebuildsWithPurgeLeaveAUsablePair) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  const std::string dir = run.work_dir();
  std::map<std::string, std::string> model;  // key -> record
  int next = 0;
  std::mt19937 rng(12);
  {
    std::vector<std::string> records;
    for (; next < 6000; ++next) {
      records.push_back(JobRecord(Key(next), "E" + std::to_string(next % 90)));
      model[records.back().substr(0, 8)] = records.back();
    }
    run.Insert("JOB", records);
  }
  FileSession watcher(run.data_dir(), "JOB", 30000);
  ASSERT_EQ(watcher.Op(platform::kOpOpen), 0);
  Rebuild rebuild(run, dir);

  // How long a whole rebuild takes here: the kills fall anywhere in it.
  auto begin = std::chrono::steady_clock::now();
  {
    const pid_t pid = rebuild.Start();
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
  }
  const long whole_us = std::max<long>(
      1000, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count());

  int rounds = 0, unfinished = 0, purged = 0;
  const auto start = std::chrono::steady_clock::now();
  while (rounds < 100 && std::chrono::steady_clock::now() - start < std::chrono::seconds(25)) {
    // Empty records for the purge, and new ones.
    {
      FileSession s(run.data_dir(), "JOB");
      ASSERT_EQ(s.Op(platform::kOpOpen), 0);
      for (int i = 0; i < 40 && !model.empty(); ++i) {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        s.Buffer() = it->second;
        ASSERT_EQ(s.Op(platform::kOpGetEqual), 0);
        ASSERT_EQ(s.Op(platform::kOpDelete), 0);
        model.erase(it);
      }
      for (int i = 0; i < 20; ++i, ++next) {
        s.Buffer() = JobRecord(Key(next), "E" + std::to_string(next % 90));
        ASSERT_EQ(s.Op(platform::kOpInsert), 0);
        model[s.Buffer().substr(0, 8)] = s.Buffer();
      }
    }
    const std::uintmax_t size_before = fs::file_size(run.Data("JOB.DAT"));
    const pid_t pid = rebuild.Start();
    struct timespec ts {0, static_cast<long>(rng() % static_cast<unsigned long>(whole_us)) * 1000};
    ::nanosleep(&ts, nullptr);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++unfinished;

    SCOPED_TRACE("round " + std::to_string(rounds));
    ASSERT_TRUE(fs::exists(run.Data("JOB.IDX")));
    FileSession fresh(run.data_dir(), "JOB");
    ASSERT_EQ(fresh.Op(platform::kOpOpen), 0);
    std::set<std::string> expected;
    for (const auto& [key, record] : model) expected.insert(record);
    ASSERT_EQ(Scan(fresh), expected);
    ASSERT_EQ(Scan(watcher), expected);
    EXPECT_FALSE(fs::exists(run.Data("JOB.RPL")));
    if (fs::file_size(run.Data("JOB.DAT")) < size_before) ++purged;
    if (rounds % 10 == 0) {
      ASSERT_EQ(run.CompareEntriesWithRebuild("JOB"), "");
    }
    ++rounds;
  }
  EXPECT_GE(rounds, 30);
  EXPECT_GT(unfinished, rounds / 4) << "the kills came too late";
  EXPECT_GT(purged, 0) << "no rebuild came as far as its purge";
  EXPECT_EQ(run.CompareEntriesWithRebuild("JOB"), "");
  std::printf("%d rounds, %d killed, %d purged, a whole rebuild %ld us\n", rounds, unfinished, purged, whole_us);
}

}  // namespace
}  // namespace utilities::idxbuild
