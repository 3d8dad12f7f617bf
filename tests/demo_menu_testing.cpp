/*
 * Prepares the demo company and runs the menu on it. SetUp creates the data, Configure must then
 * write suite.cfg, and RunMenu passes that file to the menu; the screen dump and printer output
 * stay in dir_ for the test to read.
 */
#include "tests/demo_menu_testing.h"

#include "testing/base/files.h"
#include "testing/headless_run.h"

namespace tests {

using suite_testing::BinDir;
using suite_testing::ReadFile;
using suite_testing::RunProgram;

void DemoMenuRun::SetUp() { ASSERT_EQ(RunProgram(BinDir() + "/democompany", {dir_ / "data"}, {}).exit_status, 0); }

void DemoMenuRun::Configure(const std::string& extra) {
  suite_testing::WriteFile(dir_ / "suite.cfg", "data_directory = data\nsuite_directory = " + suite_testing::SuiteDir() +
                                                   "\nprogram_directory = " + BinDir() +
                                                   "\ncompany_code = DEM\ncompany_name = Demo Agency\n"
                                                   "station_id = WS1\nlpt1 = file:" + (dir_ / "LPT1.TXT") + "\n" +
                                                   extra);
}

suite_testing::RunResult DemoMenuRun::RunMenu(const std::string& keys,
                                              const std::map<std::string, std::string>& extra_env) {
  auto env = suite_testing::HeadlessEnv(dir_, keys, "2026-12-15 10:00:00");
  // HeadlessEnv sets this one, and the test's own environment might hold the other two. Removing
  // them leaves suite.cfg to name the directories and station, unless extra_env puts one back.
  env["SUITE_PROGRAMS"] = suite_testing::kUnset;
  env["SUITE_CONFIG"] = suite_testing::kUnset;
  env["SUITE_STATION"] = suite_testing::kUnset;
  for (const auto& [k, v] : extra_env) env[k] = v;
  // Three times the default limit.
  return RunProgram(BinDir() + "/suitemenu", {dir_ / "suite.cfg"}, env, "", 60000);
}

std::string DemoMenuRun::Dump() { return ReadFile(dir_ / "screen.txt"); }

}  // namespace tests
