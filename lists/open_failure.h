// A list whose files do not open: the failure is reported (the fatal-error
// report names the file), never printed as an empty list, and printed
// output is still ended with the report-end and form-feed codes, so a
// printer that RPTOPTS set up for the report is left in its end state. For
// the screen no report file is left.
#pragma once

#include <functional>

#include "lists/print_frame.h"

namespace lists {

// Runs `open` (the program's opening of its files); when it fails, printed
// output (opened now when it is not open yet) gets the end codes and is
// closed, a report file is dropped, and the failure goes on to the error
// trap.
void OpenFilesOrEndTheOutput(ListRun& run, const std::function<void()>& open);

}  // namespace lists
