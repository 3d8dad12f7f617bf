// Reading a fatal-error report back from a screen, for tests.
#pragma once

#include <string>

namespace platform::testing {

// The word that follows `label` ("Status:", "Operation:") in the screen's
// text; "" when the label is not there.
std::string ReportedValue(const std::string& screen_text, const std::string& label);

}  // namespace platform::testing
