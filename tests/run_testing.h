// Running the suite's real executables from tests: headless, with a key
// script, a chain file and a time limit, so that no test can hang.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tests {

// $SUITE_BIN (the build's program directory) and $SUITE_SOURCE (the
// repository), with fallbacks for a test executable run by hand.
std::string BinDir();
std::string SourceDir();

// A fresh temporary directory, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int exit_status = -1;  // -1: killed (time limit) or did not exit normally
  bool timed_out = false;
};

// Runs the program with argv and the environment `env` added to (and
// overriding) this process's environment; a value of "\x01" removes the
// variable. Killed after timeout_ms.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd = "",
                     int timeout_ms = 20000);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The environment of a headless run in dir: keys, screen dump, sound log, clock.
std::map<std::string, std::string> HeadlessEnv(const TempDir& dir, const std::string& keys);

}  // namespace tests
