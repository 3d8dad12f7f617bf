// Test helper: the number of the program error a call raises.
#pragma once

#include <functional>

namespace platform::testing {

// The number of the ProgramError `f` throws; 0 when it throws none.
int ErrorOf(const std::function<void()>& f);

}  // namespace platform::testing
