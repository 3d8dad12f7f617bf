/*
 * Starts an executable in a child process and waits for it with a time limit. The argument and
 * environment strings are built first, then the pointer arrays over them, then comes the fork; the
 * parent polls until the child ends or the deadline passes. Either way the child has been reaped
 * on return.
 */
#include "testing/program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace suite_testing {

namespace {

// This process's environment with `env` laid over it, as "NAME=value".
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    // Splits at the first equals sign, so A=b=c becomes the name A with the value b=c.
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : env) {
    if (value == kUnset) merged.erase(name);
    else merged[name] = value;
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged.
// execve needs the null at the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd, int timeout_ms) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> env_strings = MergedEnvironment(env);
  std::vector<std::string> arg_strings = {program};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> envp = Pointers(env_strings);
  std::vector<char*> argv = Pointers(arg_strings);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Status 127 stands for a failed chdir as well as a failed execve. A relative program path is
    // resolved after the change of directory. _exit keeps the child from running the exit handlers
    // it inherited from the test.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs. A child ended by a signal leaves exit_status
    // at -1 with timed_out false.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timed_out = true;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace suite_testing
