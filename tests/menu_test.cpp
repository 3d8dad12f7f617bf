// The menu stand-in, headless: it builds the ChainArea from the suite
// configuration and starts the chosen program as a menu would.
#include <filesystem>

#include <gtest/gtest.h>

#include "frame/chain_area.h"
#include "frame/suite_config.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "testing/headless_run.h"
#include "testing/started_chain.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using suite_testing::BinDir;
using suite_testing::HeadlessEnv;
using suite_testing::kUnset;
using suite_testing::ReadChain;
using suite_testing::ReadFile;
using suite_testing::RunProgram;
using suite_testing::RunResult;
using suite_testing::TempDir;
using suite_testing::WriteFile;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = dir_ / "bin";
    fs::create_directory(bin_);
    fs::create_directory(dir_ / "data");
    fs::create_directory(dir_ / "suite");
    fs::create_symlink(BinDir() + "/suitemenu", bin_ + "/suitemenu");
    fs::create_symlink(BinDir() + "/fatalerr", bin_ + "/fatalerr");
    WriteFile(dir_ / "suite.cfg",
              "data_directory = data\nsuite_directory = suite\nprogram_directory = bin\n"
              "company_code = DEM\ncompany_name = Demo Agency\nperiod_date = 03-31-91\n");
  }

  RunResult RunMenu(const std::string& keys) {
    auto env = HeadlessEnv(dir_, keys);
    env["SUITE_PROGRAMS"] = kUnset;
    env["SUITE_CONFIG"] = kUnset;
    env["CHAINRELAY_LOG"] = dir_ / "relay.log";
    return RunProgram(bin_ + "/suitemenu", {dir_ / "suite.cfg"}, env);
  }

  frame::ChainArea Chain() { return ReadChain(dir_ / "CHAIN"); }

  TempDir dir_;
  std::string bin_;
};

TEST_F(MenuTest, ShowsTheProgramsAndEndsOnEsc) {
  const RunResult r = RunMenu("<Dump><Esc>");
  EXPECT_EQ(r.exit_status, 0);
  const std::string dump = ReadFile(dir_ / "screen.txt");
  EXPECT_NE(dump.find("Job Costing Master Files"), std::string::npos);
  EXPECT_NE(dump.find("DEM"), std::string::npos);
  for (const char* name : {"JOBEDIT", "CLILABEL", "IDXBUILD", "FATALERR"}) {
    EXPECT_NE(dump.find(name), std::string::npos) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "CHAIN"));
}

TEST_F(MenuTest, StartsAProgramDirectlyWithHomeProgramNext) {
  // F, F: FILECOPY, then FATALERR; Enter starts it; FATALERR clears and ends.
  const RunResult r = RunMenu("FF<Enter>");
  EXPECT_EQ(r.exit_status, 0);
  const frame::ChainArea c = Chain();
  EXPECT_EQ(c.StartMode, "1");
  EXPECT_EQ(c.NextProgram, "XQMMENU");
  EXPECT_EQ(c.HomeProgram, "XQMMENU");
  EXPECT_EQ(c.DataPath, (fs::path(dir_.path()) / "data").lexically_normal().string() + "/");
  EXPECT_EQ(c.PeriodDate, "03-31-91");
  EXPECT_EQ(frame::suite_config::CompanyCode(c.SuiteConfig), "DEM");
  EXPECT_EQ(c.SuiteConfig.size(), 378u);
}

TEST_F(MenuTest, ListProgramGoesThroughReportOptions) {
  fs::create_symlink(BinDir() + "/chainrelay", bin_ + "/rptopts");
  const RunResult r = RunMenu("C<Enter>");  // CLILIST
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ReadFile(dir_ / "relay.log"), "rptopts StartMode=1\n");
  const frame::ChainArea c = Chain();
  EXPECT_EQ(c.StartMode, "1");
  EXPECT_EQ(c.NextProgram, "CLILIST");
}

TEST_F(MenuTest, ProgramNotBuiltYetShowsAMessage) {
  const RunResult r = RunMenu("<Enter><Dump><Esc>");  // JOBEDIT is not in bin/
  EXPECT_EQ(r.exit_status, 0);
  const std::string dump = ReadFile(dir_ / "screen.txt");
  EXPECT_NE(dump.find("JOBEDIT is not built yet"), std::string::npos) << dump;
  EXPECT_FALSE(fs::exists(dir_ / "CHAIN"));
}

TEST_F(MenuTest, MenuNamesStartTheMenuAgain) {
  // RPTOPTS here is the relay, which switches to XQMMENU: the menu again.
  fs::create_symlink(BinDir() + "/chainrelay", bin_ + "/rptopts");
  auto env = HeadlessEnv(dir_, "C<Enter>C<Enter>");
  env["SUITE_PROGRAMS"] = kUnset;
  env["SUITE_CONFIG"] = kUnset;
  env["CHAINRELAY_LOG"] = dir_ / "relay.log";
  env["CHAINRELAY_NEXT"] = "XQMMENU";
  const RunResult r = RunProgram(bin_ + "/suitemenu", {dir_ / "suite.cfg"}, env);
  EXPECT_EQ(r.exit_status, 0);
  // The key script goes on across the switches as one operator's typing:
  // the first menu chose CLILIST, the relay went back to the menu (found
  // through SUITE_CONFIG alone), which chose CLILIST again; the second
  // relay, with no next program left, ended the chain.
  EXPECT_EQ(ReadFile(dir_ / "relay.log"), "rptopts StartMode=1\nrptopts StartMode=1\n");
  EXPECT_EQ(Chain().NextProgram, "CLILIST");
}

TEST_F(MenuTest, ChainFileItMadeIsRemovedWhenTheRunEnds) {
  // Started from a shell (no SUITE_CHAIN), the menu makes the chain file in
  // the temporary directory; whichever program the run ends in, and however
  // (here 86: the script spent in the menu started again), the file goes and
  // the run's exit status is the last program's.
  fs::create_symlink(BinDir() + "/chainrelay", bin_ + "/rptopts");
  struct Case {
    const char* keys;
    int exit_status;
  } const cases[] = {
      {"<Esc>", 0},           // the menu alone
      {"FF<Enter>", 0},       // FATALERR, which ends the run
      {"C<Enter><Esc>", 0},   // the relay, then the menu again, ended there
      {"C<Enter>", 86},       // the same, the menu again waiting for a key
  };
  for (const Case& c : cases) {
    const std::string tmp = dir_ / "tmp";
    fs::create_directory(tmp);
    auto env = HeadlessEnv(dir_, c.keys);
    env["SUITE_CHAIN"] = kUnset;
    env["SUITE_PROGRAMS"] = kUnset;
    env["SUITE_CONFIG"] = kUnset;
    env["TMPDIR"] = tmp;
    env["CHAINRELAY_NEXT"] = "XQMMENU";
    const RunResult r = RunProgram(bin_ + "/suitemenu", {dir_ / "suite.cfg"}, env);
    EXPECT_EQ(r.exit_status, c.exit_status) << c.keys;
    EXPECT_TRUE(fs::is_empty(tmp)) << c.keys << ": " << fs::directory_iterator(tmp)->path();
    fs::remove_all(tmp);
  }
}

TEST_F(MenuTest, BadConfigurationIsRefusedBeforeTheScreen) {
  WriteFile(dir_ / "suite.cfg", "company_code = DEM\nnetwork_flag = lots\n");
  const RunResult r = RunMenu("<Esc>");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "screen.txt"));
}

// The menu's own environment may name the station: a bad name there is
// refused as a bad station_id is.
TEST_F(MenuTest, AnInvalidStationIdFromTheEnvironmentIsRefusedBeforeTheScreen) {
  auto env = HeadlessEnv(dir_, "<Esc>");
  env["SUITE_STATION"] = "../B";
  EXPECT_EQ(RunProgram(bin_ + "/suitemenu", {dir_ / "suite.cfg"}, env).exit_status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "screen.txt"));
}

}  // namespace
}  // namespace tests
