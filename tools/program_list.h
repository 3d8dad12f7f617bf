// The eighteen programs the menu stand-in offers, and how a menu starts each.
// IDXBUILD stands twice: asking for its method, and with StartMode "AUTO",
// which rebuilds every file of the suite's control file without asking.
#pragma once

#include <string>
#include <vector>

#include "tools/suite_settings.h"

namespace tools {

struct SuiteProgram {
  std::string name;         // as the suite names it: "JOBEDIT"
  std::string description;  // one line for the menu
  bool list_program = false;  // started through RPTOPTS for its report options
  std::string start_mode;   // "" = the configured one
};

const std::vector<SuiteProgram>& SuitePrograms();

// What the menu does to start a program: which executable it switches to,
// and the StartMode and NextProgram it leaves in the ChainArea.
struct StartPlan {
  std::string switch_to;
  std::string start_mode;
  std::string next_program;
  std::string sort_data_file;  // IDXBUILD: its reindex control file
};

// A list program goes through RPTOPTS with StartMode "1" and its own name in
// NextProgram; every other program is started directly with the configured
// StartMode (or its own) and HomeProgram as NextProgram. IDXBUILD gets the
// suite's reindex control file "XQREIDX.CTL" in SortDataFile.
StartPlan PlanStart(const SuiteProgram& program, const SuiteSettings& settings);

// Why the program cannot be started as things stand, "" when it can.
// FILECOPY copies the files its caller listed in the copy list
// "QRXCOPY." + CompanyCode of the data directory: without one there is
// nothing to copy, and the menu says so rather than start it.
std::string StartRefusal(const SuiteProgram& program, const SuiteSettings& settings);

// The index of the next program after `from` (cyclic) whose name begins with
// the letter (either case); -1 when none does.
int NextWithLetter(int from, char letter);

}  // namespace tools
