/*
 * Polls a child every 10 ms and returns its raw wait status; at the limit it kills and reaps the
 * child and returns -1.
 */
#include "platform/child_processes_testing.h"

#include <signal.h>
#include <time.h>

namespace platform::testing {

int WaitBounded(pid_t pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 100; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    struct timespec ts {0, 10 * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace platform::testing
