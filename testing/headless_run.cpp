/*
 * Sets up the files and environment of a headless run, starts the program and gathers what it left
 * into a RunOutcome. The environment map ties the steps together: the chain is written, the child
 * started and the results read back through the same map, so a path overridden in the options
 * holds for both sides.
 */
#include "testing/headless_run.h"

#include <filesystem>
#include <system_error>

#include "testing/base/files.h"
#include "testing/started_chain.h"

namespace suite_testing {

std::map<std::string, std::string> HeadlessEnv(const std::string& dir, const std::string& keys,
                                               const std::string& clock) {
  const std::string keys_path = dir + "/keys.txt", screen_path = dir + "/screen.txt",
                    sound_path = dir + "/sound.txt";
  WriteFile(keys_path, keys);
  std::error_code ec;
  // A dump left by an earlier run could be taken for this one's. With the error code overload, a
  // file that is not there does not throw.
  std::filesystem::remove(screen_path, ec);
  std::filesystem::remove(sound_path, ec);
  return {{"SUITE_CONSOLE", "headless"},  {"SUITE_KEYS", keys_path},
          {"SUITE_SCREEN", screen_path},  {"SUITE_SOUND_LOG", sound_path},
          {"SUITE_CLOCK", clock},         {"SUITE_CHAIN", dir + "/CHAIN"},
          {"SUITE_PROGRAMS", BinDir()}};
}

std::string RunOutcome::Row(int r) const {
  if (screens.empty()) return "";
  // Rows count from 1, so row 25 is index 24; at() throws for a row the screen does not have.
  return screens.back().text.at(static_cast<std::size_t>(r - 1));
}

std::string RunOutcome::Row(std::size_t screen, int r) const {
  return screens.at(screen).text.at(static_cast<std::size_t>(r - 1));
}

bool RunOutcome::Shown(const std::string& text) const {
  for (const auto& s : screens)
    for (const auto& line : s.text)
      if (line.find(text) != std::string::npos) return true;
  return false;
}

int RunOutcome::Beeps() const {
  int n = 0;
  for (std::size_t at = sound.find("beep"); at != std::string::npos; at = sound.find("beep", at + 1)) ++n;
  return n;
}

RunOutcome RunHeadless(const std::string& program, const std::string& work, const frame::ChainArea& chain,
                       const std::string& keys, const HeadlessOptions& options) {
  std::map<std::string, std::string> env = HeadlessEnv(work, keys, options.clock);
  // Must come before the chain is written, which uses the resulting path. The chain, screen and
  // sound variables have to remain real paths, since this process opens them too and kUnset would
  // be taken as a file name.
  for (const auto& [name, value] : options.env) env[name] = value;
  WriteChain(env.at("SUITE_CHAIN"), chain);
  const RunResult run = RunProgram(BinDir() + "/" + program, options.args, env,
                                   options.cwd.empty() ? SuiteDir() : options.cwd, options.timeout_ms);
  RunOutcome out;
  out.exit_status = run.exit_status;
  out.timed_out = run.timed_out;
  out.screens = platform::ScreensInDump(ReadFile(env.at("SUITE_SCREEN")));
  out.sound = ReadFile(env.at("SUITE_SOUND_LOG"));
  out.chain = ReadChain(env.at("SUITE_CHAIN"));
  return out;
}

}  // namespace suite_testing
