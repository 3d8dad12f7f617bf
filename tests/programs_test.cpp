// Whole-program tests of the frame: start-up refusal, FATALERR, the fatal
// error report, and the ChainArea passing between real executables.
#include <filesystem>

#include <gtest/gtest.h>

#include "frame/chain_area.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "testing/headless_run.h"
#include "testing/screen_text.h"
#include "testing/started_chain.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

using suite_testing::BinDir;
using suite_testing::HeadlessEnv;
using suite_testing::ReadFile;
using suite_testing::RunProgram;
using suite_testing::RunResult;
using suite_testing::TempDir;
using suite_testing::WriteFile;

// Started by the menu, which is the program to return to.
frame::ChainArea StartedChain() {
  frame::ChainArea c = suite_testing::StartedChain();
  c.HomeProgram = "XQMMENU";
  return c;
}

// The text of the last screen in a dump file.
std::string LastScreen(const std::string& dump) { return suite_testing::LastScreenText(dump); }

bool ScreenIsBlank(const std::string& screen) {
  for (const char c : screen) {
    if (c != ' ' && c != '\n') return false;
  }
  return true;
}

// A program directory holding the relay under two names and FATALERR.
class ProgramDir {
 public:
  explicit ProgramDir(const TempDir& dir) : path_(dir / "bin") {
    fs::create_directory(path_);
    for (const char* name : {"relaya", "relayb"}) fs::create_symlink(BinDir() + "/chainrelay", path_ + "/" + name);
    fs::create_symlink(BinDir() + "/fatalerr", path_ + "/fatalerr");
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(StartupRefusal, WithoutAChainFatalerrReportsError245AndStartsNothing) {
  TempDir dir;
  auto env = HeadlessEnv(dir, "x");
  const RunResult r = RunProgram(BinDir() + "/fatalerr", {}, env);
  EXPECT_EQ(r.exit_status, 1);
  const std::string screen = LastScreen(ReadFile(dir / "screen.txt"));
  EXPECT_NE(screen.find("Program error"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Error number:     245"), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(dir / "CHAIN"));  // no switch wrote a chain file
}

TEST(StartupRefusal, EmptyStartModeEndsWithoutSwitchingToNextProgram) {
  TempDir dir;
  ProgramDir bin(dir);
  frame::ChainArea c = StartedChain();
  c.StartMode = "";
  c.NextProgram = "RELAYB";  // would be started by a normal end
  WriteFile(dir / "CHAIN", c.Serialize());
  auto env = HeadlessEnv(dir, "x");
  env["SUITE_PROGRAMS"] = bin.path();
  env["CHAINRELAY_LOG"] = dir / "relay.log";
  const RunResult r = RunProgram(bin.path() + "/relaya", {}, env);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(ReadFile(dir / "screen.txt").find("Error number:     245"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "relay.log"));  // neither main routine nor RELAYB ran
  EXPECT_EQ(ReadFile(dir / "CHAIN"), c.Serialize());
}

TEST(Fatalerr, LeavesAClearedScreenAndNeverSwitches) {
  TempDir dir;
  ProgramDir bin(dir);
  frame::ChainArea c = StartedChain();
  c.NextProgram = "RELAYB";
  WriteFile(dir / "CHAIN", c.Serialize());
  auto env = HeadlessEnv(dir, "");
  env["SUITE_PROGRAMS"] = bin.path();
  env["CHAINRELAY_LOG"] = dir / "relay.log";
  const RunResult r = RunProgram(bin.path() + "/fatalerr", {}, env);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(ScreenIsBlank(LastScreen(ReadFile(dir / "screen.txt"))));
  EXPECT_FALSE(fs::exists(dir / "relay.log"));
}

TEST(ProgramSwitch, ChainAreaPassesByteIdenticalBetweenExecutables) {
  TempDir dir;
  ProgramDir bin(dir);
  frame::ChainArea c = StartedChain();
  c.ReportAnswers = std::string("\xFF\x00 answers", 10);
  c.ModuleFlags = {1, 0, 1, 0, 1, 0, -1};
  c.PreFileBuffer[0] = 7;
  c.PreFileBuffer[50] = 0xFF;
  for (std::size_t i = 0; i < c.Reserved.size(); ++i) c.Reserved[i] = std::string(i + 1, static_cast<char>(0xF0 + i));
  c.Trailer = std::string("\x00\xFF later fields", 15);
  WriteFile(dir / "CHAIN", c.Serialize());
  auto env = HeadlessEnv(dir, "");
  env["SUITE_PROGRAMS"] = bin.path();
  env["CHAINRELAY_LOG"] = dir / "relay.log";
  env["CHAINRELAY_NEXT"] = "RELAYB";
  const RunResult r = RunProgram(bin.path() + "/relaya", {}, env);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ReadFile(dir / "relay.log"), "relaya StartMode=1\nrelayb StartMode=1\n");
  // RELAYA changed NextProgram only; start-up wrote the window colours it
  // read from SuiteConfig (blanks here: 32).
  frame::ChainArea expected = c;
  expected.NextProgram = "RELAYB";
  expected.WindowColours = {32, 32, 32, 32, 32, 32};
  EXPECT_EQ(ReadFile(dir / "CHAIN"), expected.Serialize());
}

TEST(ProgramSwitch, NameThatIsNotAProgramFailsThroughTheTrap) {
  for (const std::string name : {"NOSUCH", "../relayb", "RELAYB;X", "TOOLONGNAME"}) {
    TempDir dir;
    ProgramDir bin(dir);
    const frame::ChainArea c = StartedChain();
    WriteFile(dir / "CHAIN", c.Serialize());
    // The report waits for a key (x); the end is repeated and fails again,
    // and Esc at the second trap ends the program.
    auto env = HeadlessEnv(dir, "x<Esc>");
    env["SUITE_PROGRAMS"] = bin.path();
    env["CHAINRELAY_LOG"] = dir / "relay.log";
    env["CHAINRELAY_NEXT"] = name;
    const RunResult r = RunProgram(bin.path() + "/relaya", {}, env);
    EXPECT_EQ(r.exit_status, 1) << name;
    const std::string dump = ReadFile(dir / "screen.txt");
    EXPECT_NE(dump.find("Error number:     53"), std::string::npos) << name << dump;
    EXPECT_EQ(ReadFile(dir / "relay.log"), "relaya StartMode=1\n") << name;
    EXPECT_EQ(ReadFile(dir / "CHAIN"), c.Serialize()) << name;  // nothing written
  }
}

}  // namespace
}  // namespace tests
