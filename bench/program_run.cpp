/*
 * Runs a program to its end and reports its success and peak memory. The child's arguments and
 * environment are built as strings first and as pointer arrays into them second, so the strings
 * must not change until the exec. A failed fork, wait, directory change, redirect or exec shows up
 * only as `ok` false.
 */
#include "bench/program_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

namespace bench {

std::string OwnDirectory() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

std::map<std::string, std::string> HeadlessEnv(const std::string& dir, const std::string& station) {
  return {{"SUITE_CONSOLE", "headless"}, {"SUITE_KEYS", dir + "/keys.script"}, {"SUITE_SCREEN", ""},
          {"SUITE_SOUND_LOG", ""},       {"SUITE_CHAIN", dir + "/CHAIN"},     {"SUITE_STATION", station}};
}

ProgramRun RunProgram(const std::vector<std::string>& argv_text, const std::map<std::string, std::string>& env,
                      const std::string& cwd, const std::string& stdout_path) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // Split at the first '=', since a value may hold more of them: `A=b=c` is name A, value b=c.
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [k, v] : env) merged[k] = v;
  std::vector<std::string> env_text;
  for (const auto& [k, v] : merged) env_text.push_back(k + "=" + v);
  std::vector<std::string> args = argv_text;
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  ProgramRun run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    if (!stdout_path.empty() && !std::freopen(stdout_path.c_str(), "w", stdout)) ::_exit(127);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would give the
  // largest peak of all children waited for so far.
  if (::wait4(pid, &status, 0, &usage) == pid) {
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.maxrss_kib = usage.ru_maxrss;
  }
  return run;
}

}  // namespace bench
