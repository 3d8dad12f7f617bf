// The screen definition of DEPEDIT, the department program: compiled into the program as the
// definition text the RecordEditor reads at start.
#pragma once

namespace maintenance::depedit {

extern const char* const kDepartmentScreen;

}  // namespace maintenance::depedit
