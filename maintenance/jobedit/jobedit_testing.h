// Test support for the job program's whole-program tests: the shared program
// harness (temporary directories, records through the DataManager, a headless
// run of the real executable), the job program's data files and the chain a
// menu starts it with.
#pragma once

#include <string>

#include "forms/editor_testing.h"
#include "frame/chain_area.h"
#include "maintenance/jobedit/jobedit_program.h"
#include "testing/base/temp_dir.h"
#include "testing/data_files.h"
#include "testing/headless_run.h"

namespace maintenance::jobedit::testing {

using suite_testing::InsertRecords;
using suite_testing::ReadRecords;
using suite_testing::Record;
using suite_testing::RunOutcome;
using suite_testing::TempDir;

// The job program's files, empty, with the suite's keys.
void MakeJobDataDirectory(const std::string& dir);

// A ChainArea as a menu hands it over: started, data in `data_dir`, month
// first dates, no job tickets, no estimates, no program to return to. `pb`
// installs production billing.
frame::ChainArea StartedChain(const std::string& data_dir, bool pb);

// Runs the jobedit executable headless in the suite directory, its files in
// `work`.
RunOutcome RunJobEdit(const std::string& work, const frame::ChainArea& chain, const std::string& keys,
                      int timeout_ms = suite_testing::kDefaultTimeoutMs);

// A run of the job program in this process, which keeps every screen the
// operator was shown, also a text shown while work goes on and cleared
// before the next key.
struct InProcessRun {
  forms::testing::ShownScreens shown;
  bool finished = false;  // the run ended before the key script was spent
  int error_number = 0;   // a program error that ended the run
  // The first screen shown after one that holds `text` ("" lines when none).
  std::vector<std::string> ScreenAfter(const std::string& text) const;
};

// Runs `program` (the job program, or one derived from it) as started with
// `chain`, typing `keys`, in this process.
InProcessRun RunJobEditInProcess(JobProgram& program, const frame::ChainArea& chain,
                                 const std::string& keys);

}  // namespace maintenance::jobedit::testing
