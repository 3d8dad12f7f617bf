// The form engine as a whole program under the frame's runner.
#include "forms/record_editor_program.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/editor_testing.h"
#include "frame/program_startup.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace forms {
namespace {

// Runs the whole form program through RunRecordEditorProgram and checks its exit status, once for
// a normal session and once for a bad definition. Before each test SetUp writes a serialized
// ChainArea to a temporary file and puts its path in SUITE_CHAIN, which TearDown removes again.
// Each test sets a headless console on the frame and keeps its records in memory.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ChainArea chain;
    chain.StartMode = "1";
    chain.ProgramName = "TESTPROG";
    chain.DataPath = dir_ + "/";
    // Must come before the next line: it gives the string its 400 characters, so that index 105
    // exists.
    chain.SuiteConfig.assign(400, ' ');
    chain.SuiteConfig[105] = '\x01';
    const std::string path = dir_ + "/chain";
    suite_testing::WriteFile(path, chain.Serialize());
    setenv("SUITE_CHAIN", path.c_str(), 1);
  }
  void TearDown() override { unsetenv("SUITE_CHAIN"); }
  suite_testing::TempDir temp_;
  // Initialised from temp_, so it has to stay declared after it.
  const std::string dir_ = temp_.path();
};

TEST_F(ProgramRun, RunsAndEndsWithoutANextProgram) {
  testing::ShownScreens shown;
  auto console = testing::HeadlessConsole("<F1>ab<F9><Esc><Esc>", &shown);
  testing::MemoryFile file(testing::kTestRecordLength, 1, 4);
  testing::TestProgram program(&file);
  frame::Frame f;
  f.console = console.get();
  EXPECT_EQ(RunRecordEditorProgram(f, program, testing::kTestDefinition), frame::kExitNormal);
  EXPECT_EQ(file.Records().size(), 1u);
  EXPECT_TRUE(shown.EverShown("*** Opening files ***"));
}

TEST_F(ProgramRun, BadDefinitionIsReportedAndTheProgramEnds) {
  testing::ShownScreens shown;
  auto console = testing::HeadlessConsole("  ", &shown);
  testing::MemoryFile file(testing::kTestRecordLength, 1, 4);
  testing::TestProgram program(&file);
  frame::Frame f;
  f.console = console.get();
  int status = -1;
  try {
    status = RunRecordEditorProgram(f, program, "T\n$$END\n1\n0,1,4\n");
  } catch (const testing::ScriptSpent&) {
    // FAIL returns from the test, so the checks below run only when the program ended by itself.
    FAIL() << "the program waited for more keys";
  }
  EXPECT_EQ(status, frame::kExitAfterError);
  EXPECT_TRUE(shown.EverShown("244"));
}

}  // namespace
}  // namespace forms
