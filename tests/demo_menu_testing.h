// The demo company as an operator meets it from the menu: democompany's
// data in data/, a suite.cfg naming this build's programs and the suite
// directory, and the menu run headless on a key script, the printer's
// output in LPT1.TXT.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "testing/base/temp_dir.h"
#include "testing/program_run.h"

namespace tests {

class DemoMenuRun : public ::testing::Test {
 protected:
  void SetUp() override;

  // suite.cfg: company DEM of data/, station WS1, lpt1 to LPT1.TXT, and
  // the lines `extra`.
  void Configure(const std::string& extra);

  // The menu on suite.cfg, the clock at 2026-12-15 10:00, `keys` typed and
  // `extra_env` laid over the headless environment.
  suite_testing::RunResult RunMenu(const std::string& keys, const std::map<std::string, std::string>& extra_env = {});

  std::string Dump();  // the last screen dump

  suite_testing::TempDir dir_;
};

}  // namespace tests
