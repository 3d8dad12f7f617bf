// A CUPS scheduler of a test's own, for tests of the print capture against
// the real print system: its configuration, spool, logs and socket all in
// a directory of the test; it listens on that socket only, and the print
// client reaches it through CUPS_SERVER set to the socket in the processes
// the test starts. Each queue is raw, with a small backend as its device
// that keeps every job (title, copies, options and bytes) in a folder of
// the test. The scheduler is stopped when the object goes, and it dies
// with the test process if that ends first. Nothing of the host's own print
// system is used or changed.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::capture::testing {

class TestScheduler {
 public:
  // True when cupsd, lp and lpadmin are installed; else why not.
  static bool Available(std::string* why);

  // Starts the scheduler in `dir` (made traversable for the scheduler's
  // unprivileged helpers, as is its parent). Throws std::runtime_error when
  // it does not come up.
  explicit TestScheduler(const std::string& dir);
  ~TestScheduler();
  TestScheduler(const TestScheduler&) = delete;
  TestScheduler& operator=(const TestScheduler&) = delete;

  // A raw queue whose jobs the backend keeps. Throws when it cannot be made.
  void AddQueue(const std::string& name);

  // The value of CUPS_SERVER for the print client.
  const std::string& server() const { return socket_; }

  struct Job {
    std::string queue;
    std::string title;
    int copies = 0;
    std::string options;
    std::string data;
  };
  // The jobs kept so far, in the order they were printed; waits up to
  // `timeout` for at least `count` of them.
  std::vector<Job> WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  void Stop() noexcept;
  // Runs a CUPS command with CUPS_SERVER set; its exit status (-1 when it
  // could not run or had to be killed).
  int RunClient(const std::vector<std::string>& args) const;

  std::string dir_;
  std::string socket_;
  std::string jobs_;
  pid_t pid_ = -1;
};

}  // namespace platform::capture::testing
