/*
 * Prepares a jobedit run: a test makes the data files, builds a chain on the same directory, then
 * hands that chain and a key script to the headless run.
 */
#include "maintenance/test_kit/jobedit_test_kit.h"

#include "frame/suite_config.h"
#include "testing/started_chain.h"

namespace maintenance::jobedit::testing {

void MakeJobDataDirectory(const std::string& dir) {
  suite_testing::MakeDataFiles(dir, {"CLIENT", "EMPLOYEE", "JEMASTER", "JOB", "JOBTEXT", "JTCTL", "JTICK",
                                     "JTMASTER", "PBCONTRL", "PBMASTER", "PBTAX", "XQJOB"});
}

frame::ChainArea StartedChain(const std::string& data_dir, bool pb) {
  frame::ChainArea c = suite_testing::StartedChain(data_dir);
  // Both settings are laid over the shared chain after it is built, so they hold whatever values
  // it came with; pb = true leaves ModuleFlags[0] at 1.
  frame::suite_config::SetCharsAt(c.SuiteConfig, frame::suite_config::kJobEstimateModule, "0");
  c.ModuleFlags[0] = pb ? 1 : 0;
  return c;
}

RunOutcome RunJobEdit(const std::string& work, const frame::ChainArea& chain, const std::string& keys,
                      int timeout_ms) {
  suite_testing::HeadlessOptions options;
  options.clock = "2026-06-15 10:30:00";  // the test data are dated 2026
  options.timeout_ms = timeout_ms;
  return suite_testing::RunHeadless("jobedit", work, chain, keys, options);
}

}  // namespace maintenance::jobedit::testing
