/*
 * Starts this executable again in a child whose standard output is a pipe, polls for its end up to
 * a deadline, then takes the peak from the tagged line left there. ReportOwnPeak in the child and
 * the parser in the parent agree through kPeakTag. A failed pipe, fork, wait or child leaves `ok`
 * false and the reason in `problem`.
 */
#include "bench/peak_memory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace bench {
namespace {

constexpr const char* kPeakTag = "vmhwm_kib ";

// Everything the child wrote, once it has ended (the report is one line,
// well within a pipe's buffer, so the child never blocks on it).
std::string DrainPipe(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

// std::stol skips the blanks before the number and stops at the unit: a line `VmHWM:   5120 kB`
// gives 5120.
long OwnPeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void ReportOwnPeak() {
  std::printf("%s%ld\n", kPeakTag, OwnPeakKib());
  std::fflush(stdout);
}

ChildResult RunSelfForPeakMemory(const std::vector<std::string>& arguments, int timeout_seconds) {
  ChildResult result;
  // This very executable, by the kernel's link: no search path, no shell.
  std::vector<std::string> argv_text = {"/proc/self/exe"};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    result.problem = "pipe failed";
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    result.problem = "fork failed";
    return result;
  }
  if (pid == 0) {
    // The duplicate on standard output does not carry O_CLOEXEC, so it survives the exec while the
    // original ends close.
    dup2(out[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, DrainPipe would never see the end of the pipe.
  close(out[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waited for even after the kill, so that no zombie stays.
      waitpid(pid, &status, 0);
      close(out[0]);
      result.problem = done < 0 ? "wait failed" : "timed out";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string text = DrainPipe(out[0]);
  close(out[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.problem = "child failed (status " + std::to_string(status) + ")";
    return result;
  }
  // The last occurrence counts, so anything the work printed earlier is passed over.
  std::size_t at = text.rfind(kPeakTag);
  if (at == std::string::npos) {
    result.problem = "child reported no peak";
    return result;
  }
  result.peak_kib = std::stol(text.substr(at + std::string(kPeakTag).size()));
  result.ok = result.peak_kib >= 0;
  if (!result.ok) result.problem = "no VmHWM in /proc/self/status";
  return result;
}

}  // namespace bench
