// The demo company: a small agency's data directory, the same bytes on every
// run, for trying the programs and for tests. Clients, employees, jobs of
// every status with their text, estimates, tickets, production-billing
// records, the control records, taxes, departments, offices, billing
// categories and rates, finance terms, approved jobs, printers, and a few
// shared-job records whose job has gone (for the purge). Each rule of the
// job program has a client or job to try it on (README, "Trying the demo").
#pragma once

#include <string>

namespace tools {

// The file utilities' part of the demo: the copy list FILECOPY reads,
// kDemoCopyList (backup copies of the client and employee files), and for
// JOBPURGE kDemoOldJobs secondary job records of a client whose jobs have
// all gone (client OLDC), enough for its progress screen to be seen.
inline constexpr const char* kDemoCopyList = "QRXCOPY.DEM";
inline constexpr int kDemoOldJobs = 300;

// Makes `dir` (a host path) an empty data directory and writes the demo
// records into it through the DataManager. Returns "" when done, else what
// went wrong. A directory that already holds data files is left untouched.
std::string WriteDemoCompany(const std::string& dir);

}  // namespace tools
