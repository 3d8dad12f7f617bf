// The screen definition of EMPEDIT, the employee program: compiled into the program as the
// definition text the RecordEditor reads at start.
#pragma once

namespace maintenance::empedit {

extern const char* const kEmployeeScreen;

}  // namespace maintenance::empedit
