// Running a program from a benchmark and waiting for it: the suite's real
// programs (headless) and the tools they are measured against, each run
// timed by its caller from start to end.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

// The directory of this executable (build/bench/: the programs are in
// build/bin/, and data made here lies on the disk of the build tree).
std::string OwnDirectory();

// The environment of a suite program run headless whose files are in `dir`:
// no key typed (keys.script), no screen dump or sound log, the chain file
// CHAIN, the station `station`.
std::map<std::string, std::string> HeadlessEnv(const std::string& dir, const std::string& station);

struct ProgramRun {
  bool ok = false;      // exited with status 0
  long maxrss_kib = 0;  // the child's peak resident size (its rusage)
};

// Runs argv[0] (a path, or a name looked up on $PATH) with `argv`, this
// process's environment with `env` laid over it, in `cwd` ("": this
// process's), its standard output to `stdout_path` ("": this process's),
// and waits for its end. Everything the child needs is made before the fork.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                      const std::string& cwd = "", const std::string& stdout_path = "");

}  // namespace bench
