// A real program of the suite run headless: a key script, a fixed clock, a
// chain file, and the screens, beeps and chain it leaves read back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "platform/console/screen_dump.h"
#include "testing/base/temp_dir.h"
#include "testing/program_run.h"

namespace suite_testing {

inline constexpr const char* kDefaultClock = "1991-03-07 10:20:00";

// The environment of a headless run whose files are in `dir`: the key
// script (written now) keys.txt, the screen dump screen.txt and the sound
// log sound.txt (those of an earlier run removed), the chain file CHAIN, the
// fixed clock, and BinDir() as the program directory.
std::map<std::string, std::string> HeadlessEnv(const std::string& dir, const std::string& keys,
                                               const std::string& clock = kDefaultClock);
inline std::map<std::string, std::string> HeadlessEnv(const TempDir& dir, const std::string& keys,
                                                      const std::string& clock = kDefaultClock) {
  return HeadlessEnv(dir.path(), keys, clock);
}

struct HeadlessOptions {
  std::string clock = kDefaultClock;
  int timeout_ms = kDefaultTimeoutMs;
  std::map<std::string, std::string> env;  // laid over the headless environment
  std::vector<std::string> args;
  std::string cwd;  // "": SuiteDir(), where the help files are
};

struct RunOutcome {
  int exit_status = -1;  // -1: killed at the time limit, or did not exit normally
  bool timed_out = false;
  std::vector<platform::DumpedScreen> screens;  // every dump, the last at the end
  std::string sound;                            // the sound log
  frame::ChainArea chain;                       // the chain file after the run

  // Row r (1-25) of the last screen ("" when there is none), or of a given one.
  std::string Row(int r) const;
  std::string Row(std::size_t screen, int r) const;
  // Any line of any screen holds `text`.
  bool Shown(const std::string& text) const;
  int Beeps() const;
};

// Runs the program of that name in BinDir() headless, its files in `work`,
// starting from `chain` and typing `keys`.
RunOutcome RunHeadless(const std::string& program, const std::string& work, const frame::ChainArea& chain,
                       const std::string& keys, const HeadlessOptions& options = {});

}  // namespace suite_testing
