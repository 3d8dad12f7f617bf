/*
 * Runs a program as a child process under a time limit and reports how it ended, with helpers for
 * the directories and files such a run needs. HeadlessEnv writes the key script into a TempDir and
 * returns variables that RunProgram lays over the inherited environment. Those variables hold
 * paths inside the TempDir, so it must outlive the run and any reading of its output.
 */
#include "tests/run_testing.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tests {

namespace {

std::string ExeDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

}  // namespace

std::string BinDir() {
  // A variable set to an empty string counts as unset.
  if (const char* d = std::getenv("SUITE_BIN"); d && *d) return d;
  return ExeDir() + "/../bin";
}

std::string SourceDir() {
  if (const char* d = std::getenv("SUITE_SOURCE"); d && *d) return d;
  return std::filesystem::current_path().string();
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suitetest.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd, int timeout_ms) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // Splits at the first '=', so A=b=c gives the name A and the value b=c.
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [k, v] : env) {
    if (v == "\x01") merged.erase(k);
    else merged[k] = v;
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : merged) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // These pointers lead into env_strings, which must not grow from here on.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings = {program};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent. A failed chdir or
    // execve thus reaches the caller as exit status 127.
    _exit(127);
  }
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A child ended by a signal keeps exit_status at -1 with timed_out false.
      if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Blocks until the killed child is reaped, so no zombie remains.
      waitpid(pid, &status, 0);
      result.timed_out = true;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> HeadlessEnv(const TempDir& dir, const std::string& keys) {
  WriteFile(dir / "keys.txt", keys);
  return {{"SUITE_CONSOLE", "headless"},
          {"SUITE_KEYS", dir / "keys.txt"},
          {"SUITE_SCREEN", dir / "screen.txt"},
          {"SUITE_SOUND_LOG", dir / "sound.txt"},
          {"SUITE_CLOCK", "1991-03-07 10:00:00"},
          {"SUITE_CHAIN", dir / "CHAIN"},
          {"SUITE_PROGRAMS", BinDir()}};
}

}  // namespace tests
