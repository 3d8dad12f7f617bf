#include "maintenance/jobedit/jobedit_testing.h"

#include "forms/record_editor.h"
#include "frame/program_startup.h"
#include "frame/suite_config.h"
#include "maintenance/jobedit/jobedit_screen.h"
#include "platform/program_error.h"
#include "testing/started_chain.h"

namespace maintenance::jobedit::testing {

void MakeJobDataDirectory(const std::string& dir) {
  suite_testing::MakeDataFiles(dir, {"CLIENT", "EMPLOYEE", "JEMASTER", "JOB", "JOBTEXT", "JTCTL", "JTICK",
                                     "JTMASTER", "PBCONTRL", "PBMASTER", "PBTAX", "XQJOB"});
}

frame::ChainArea StartedChain(const std::string& data_dir, bool pb) {
  frame::ChainArea c = suite_testing::StartedChain(data_dir);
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

std::vector<std::string> InProcessRun::ScreenAfter(const std::string& text) const {
  const auto& screens = shown.screens;
  for (std::size_t i = 0; i + 1 < screens.size(); ++i)
    for (const std::string& row : screens[i])
      if (row.find(text) != std::string::npos) return screens[i + 1];
  return std::vector<std::string>(25);
}

InProcessRun RunJobEditInProcess(JobProgram& program, const frame::ChainArea& chain,
                                 const std::string& keys) {
  InProcessRun run;
  const auto console = forms::testing::HeadlessConsole(keys, &run.shown);
  frame::Frame f;
  f.console = console.get();
  f.chain = chain;
  frame::ProgramStartup(f);
  forms::EditorContext ctx(f, program, kJobScreen);
  try {
    forms::RecordEditorRun(ctx);
    forms::RecordEditorEndStep(ctx);
    run.finished = true;
  } catch (const forms::testing::ScriptSpent&) {
  } catch (const platform::ProgramError& e) {
    run.error_number = e.number();
  }
  frame::ResetDataManager(f);
  return run;
}

}  // namespace maintenance::jobedit::testing
