/*
 * Runs a second process whose standard input and output are pipes to this one, and looks programs
 * up on $PATH. Start makes the pipes and the process; after it ReadLine cuts the child's output
 * into lines through a buffer kept between calls, Send and CloseInput work the child's input, and
 * Wait collects the exit status. A process id above zero marks a child not yet collected, and a
 * descriptor of -1 an end that is not open. The destructor closes the input before it collects the
 * child.
 */
#include "bench/bench_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace bench {

std::string OwnExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

BenchChild::~BenchChild() {
  CloseInput();
  if (pid_ > 0) Wait(0);
  if (from_child_ >= 0) ::close(from_child_);
}

bool BenchChild::Start(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = prefix;
  // The prefix comes first, so with {"strace", "-f"} the tracer is argv[0] and the program
  // started, and this executable becomes its argument.
  words.push_back(OwnExecutable());
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int in[2], out[2];
  // Close-on-exec drops the pipe ends themselves in the child, while the copies dup2 makes stay
  // open. Otherwise the child would hold the writing end of its own input and never see it end.
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  to_child_ = in[1];
  from_child_ = out[0];
  return true;
}

bool BenchChild::ReadLine(std::string& line, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || from_child_ < 0) return false;
    struct pollfd p {from_child_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline test above decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(from_child_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool BenchChild::Send(char byte) { return to_child_ >= 0 && ::write(to_child_, &byte, 1) == 1; }

void BenchChild::CloseInput() {
  if (to_child_ >= 0) ::close(to_child_);
  to_child_ = -1;
}

int BenchChild::Wait(int timeout_seconds) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    // With a timeout of 0 the child is looked at once and killed if it still runs.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bench
