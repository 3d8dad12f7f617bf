// Other programs writing to a file while IDXBUILD rebuilds and purges it
// lose nothing: writer processes add records, delete some of their own and
// count counters up with read-update loops, while IDXBUILD purges the file
// again and again. Their writes wait for the rebuild's hold; an update that
// meets a record moved by a purge is told so (status 80) and tried again.
// At the end every counter holds every increment and every record a writer
// kept is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "utilities/idxbuild/idxbuild_testing.h"

namespace utilities::idxbuild {
namespace {

using testing::FileSession;
using testing::JobRecord;
using testing::ReindexRun;

constexpr int kWriters = 3;
constexpr int kCounters = 4;
constexpr int kOpsPerWriter = 400;

struct WriterReport {
  long increments = 0;
  long moved = 0;  // status 80 met and tried again
  long kept = 0;   // own records left
  long failures = 0;
};


// A counter record: key "CTR<n>", the value in the executive field and after it.
std::string Counter(int n, long value) {
  std::string r = JobRecord("CTR" + std::to_string(n) + "0000");
  const std::string v = std::to_string(value);
  r.replace(20, v.size(), v);
  return r;
}
long ValueOf(const std::string& r) { return std::atol(r.substr(20, 12).c_str()); }

WriterReport Write(const std::string& dir, int writer) {
  WriterReport report;
  std::mt19937 rng(77 + writer);
  FileSession s(dir, "JOB", 60000);
  if (s.Op(platform::kOpOpen) != 0) {
    report.failures = 1;
    return report;
  }
  std::vector<std::string> own;
  for (int op = 0; op < kOpsPerWriter; ++op) {
    const unsigned pick = rng() % 10;
    if (pick < 4) {
      const int n = static_cast<int>(rng() % kCounters);
      s.Buffer() = Counter(n, 0);
      for (int attempt = 0;; ++attempt) {
        if (s.Op(platform::kOpGetEqual) != 0) {
          ++report.failures;
          break;
        }
        s.Buffer() = Counter(n, ValueOf(s.Buffer()) + 1);
        const int status = s.Op(platform::kOpUpdate);
        if (status == 0) {
          ++report.increments;
          break;
        }
        if (status != platform::kStatusChanged || attempt > 1000) {
          ++report.failures;
          break;
        }
        ++report.moved;
        s.Buffer() = Counter(n, 0);
      }
    } else if (pick < 8 || own.empty()) {
      const std::string key = "W" + std::to_string(writer) + std::to_string(100000 + op);
      s.Buffer() = JobRecord(key);
      if (s.Op(platform::kOpInsert) == 0) own.push_back(key);
      else ++report.failures;
    } else {
      const std::size_t at = rng() % own.size();
      bool deleted = false;
      for (int attempt = 0; attempt < 1000 && !deleted; ++attempt) {
        s.Buffer() = JobRecord(own[at]);
        if (s.Op(platform::kOpGetEqual) != 0) break;
        const int status = s.Op(platform::kOpDelete);
        deleted = status == 0;
        if (status == platform::kStatusChanged) ++report.moved;
        else if (!deleted) break;
      }
      if (deleted) own.erase(own.begin() + static_cast<long>(at));
      else ++report.failures;
    }
  }
  report.kept = static_cast<long>(own.size());
  return report;
}

TEST(IdxbuildProcesses, WritersDuringRebuildsWithPurgeLoseNothing) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  std::vector<std::string> records;
  for (int n = 0; n < kCounters; ++n) records.push_back(Counter(n, 0));
  for (int i = 0; i < 2000; ++i) records.push_back(JobRecord("B" + std::to_string(1000000 + i)));
  run.Insert("JOB", records);

  std::vector<pid_t> pids;
  std::vector<int> pipes;
  for (int writer = 0; writer < kWriters; ++writer) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      const WriterReport report = Write(run.data_dir(), writer);
      ::_exit(::write(fds[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ::close(fds[1]);
    pids.push_back(pid);
    pipes.push_back(fds[0]);
  }
  // Purges while the writers write.
  int rebuilds = 0;
  for (bool writing = true; writing;) {
    const suite_testing::RunOutcome out = run.Run(run.Chain(), "3<Enter>-<F9>");
    ASSERT_EQ(out.chain.RunStatus, 0) << "rebuild " << rebuilds;
    ++rebuilds;
    writing = false;
    for (pid_t pid : pids) writing = writing || ::waitpid(pid, nullptr, WNOHANG) == 0;
  }

  std::vector<WriterReport> reports;
  for (std::size_t w = 0; w < pids.size(); ++w) {
    int status = 0;
    ::waitpid(pids[w], &status, 0);
    WriterReport report;
    ASSERT_EQ(::read(pipes[w], &report, sizeof report), static_cast<ssize_t>(sizeof report)) << "writer " << w;
    ::close(pipes[w]);
    reports.push_back(report);
  }
  long increments = 0, kept = 0, moved = 0;
  for (const WriterReport& r : reports) {
    EXPECT_EQ(r.failures, 0);
    increments += r.increments;
    kept += r.kept;
    moved += r.moved;
  }
  long counted = 0, own = 0;
  for (const std::string& r : run.Records("JOB")) {
    if (r.compare(0, 3, "CTR") == 0) counted += ValueOf(r);
    if (r[0] == 'W') ++own;
  }
  EXPECT_EQ(counted, increments);
  EXPECT_EQ(own, kept);
  EXPECT_EQ(run.CompareEntriesWithRebuild("JOB"), "");
  EXPECT_GE(rebuilds, 2);
  std::printf("%d rebuilds, %ld increments, %ld records kept, %ld writes told a record had moved\n", rebuilds,
              increments, kept, moved);
}

}  // namespace
}  // namespace utilities::idxbuild
