// Test support for the job program's whole-program tests: the shared program
// harness (temporary directories, records through the DataManager, a headless
// run of the real executable), the job program's data files and the chain a
// menu starts it with.
#pragma once

#include <string>

#include "frame/chain_area.h"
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

}  // namespace maintenance::jobedit::testing
