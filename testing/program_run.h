// Running a real executable from a test: its arguments, an environment laid
// over this process's own, a working directory and a time limit, so that no
// test can hang on a program that does not end.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace suite_testing {

inline constexpr int kDefaultTimeoutMs = 20000;

// A value in the environment that removes the variable instead of setting it.
inline constexpr const char* kUnset = "\x01";

struct RunResult {
  int exit_status = -1;  // -1: killed at the time limit, or did not exit normally
  bool timed_out = false;
};

// Runs `program` (a path) with `args` and this process's environment, where
// `env` adds or overrides variables (kUnset removes one), in `cwd` ("" this
// process's directory). Killed after timeout_ms.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd = "",
                     int timeout_ms = kDefaultTimeoutMs);

}  // namespace suite_testing
