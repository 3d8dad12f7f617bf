// The screen definition of OFCEDIT, the office program: compiled into the program as the
// definition text the RecordEditor reads at start.
#pragma once

namespace maintenance::ofcedit {

extern const char* const kOfficeScreen;

}  // namespace maintenance::ofcedit
