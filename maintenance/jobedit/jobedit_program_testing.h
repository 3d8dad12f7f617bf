// Test support for the job program's whole-program tests: a data directory
// holding the job program's files, records put in and read back through the
// DataManager, and a headless run of the real executable with a key script,
// a chain file and a time limit (no test can hang).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "platform/console/screen_dump.h"

namespace maintenance::jobedit::testing {

// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The job program's files, empty, with the suite's keys.
void MakeJobDataDirectory(const std::string& dir);
void InsertRecords(const std::string& dir, const std::string& name,
                   const std::vector<std::string>& records);
// The file's records in key order.
std::vector<std::string> ReadRecords(const std::string& dir, const std::string& name);
// A record of `length` blanks with texts at 1-based positions.
std::string Record(int length, const std::map<int, std::string>& texts);

// A ChainArea as a menu hands it over: started, data in `data_dir`, month
// first dates, no program to return to. `pb` installs production billing.
frame::ChainArea StartedChain(const std::string& data_dir, bool pb);

struct RunOutcome {
  int exit_status = -1;  // -1: killed at the time limit
  std::vector<platform::DumpedScreen> screens;
  std::string sound;
  // Any line of any dumped screen holds `text`.
  bool Shown(const std::string& text) const;
  int Beeps() const;
};

// Runs the jobedit executable headless in the suite directory.
RunOutcome RunJobEdit(const std::string& work, const frame::ChainArea& chain,
                      const std::string& keys, int timeout_ms = 20000);

}  // namespace maintenance::jobedit::testing
