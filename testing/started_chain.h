// The chain file a program finds at its start, written and read back.
#pragma once

#include <string>

#include "frame/chain_area.h"

namespace suite_testing {

// A ChainArea as the menu hands it to a program it starts: StartMode "1", a
// SuiteConfig of all its positions (blanks) for company DEM, not networked,
// month-first dates, no job tickets, the look-up key F3 and the pop-up key
// F2 (no second ones), the hint not blinking; data in `data_path`; no
// module installed and no program to return to (the program ends without a
// switch).
frame::ChainArea StartedChain(const std::string& data_path = "");

void WriteChain(const std::string& path, const frame::ChainArea& chain);
// Throws platform::ProgramError when the file is not a chain file.
frame::ChainArea ReadChain(const std::string& path);

}  // namespace suite_testing
