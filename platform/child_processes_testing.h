// Test helpers for work spread over processes: child processes that each
// send a report back, and a bounded wait for a child, so that no test hangs
// on a child that does not end.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace platform::testing {

// Waits for a child at most `seconds`; kills it after that. Its wait
// status, or -1 when it was killed.
int WaitBounded(pid_t pid, int seconds);

// Child processes that each run `work(child)` and send its report (a plain
// value) back through a pipe.
template <typename Report>
class Children {
 public:
  template <typename Work>
  void Start(int count, Work work) {
    for (int child = 0; child < count; ++child) {
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(fds[0]);
        const Report report = work(child);
        const ssize_t written = ::write(fds[1], &report, sizeof report);
        ::_exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
      }
      ::close(fds[1]);
      pids_.push_back(pid);
      pipes_.push_back(fds[0]);
    }
  }
  // Waits for each child at most `seconds` and gathers the reports of
  // those that ended well (a failure is reported as a test failure).
  std::vector<Report> Finish(int seconds) {
    std::vector<Report> reports;
    for (std::size_t child = 0; child < pids_.size(); ++child) {
      const int status = WaitBounded(pids_[child], seconds);
      Report report{};
      const bool ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                              ::read(pipes_[child], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
      EXPECT_TRUE(ended_well) << "child " << child;
      ::close(pipes_[child]);
      if (ended_well) reports.push_back(report);
    }
    return reports;
  }

 private:
  std::vector<pid_t> pids_;
  std::vector<int> pipes_;
};

}  // namespace platform::testing
