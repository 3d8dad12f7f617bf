// A list whose files do not open: the failure is reported (the fatal-error
// report names the file), never printed as an empty list, and the output is
// still ended with the report-end and form-feed codes, so a printer that
// RPTOPTS set up for the report is left in its end state.
#pragma once

#include <functional>

#include "lists/print_frame.h"

namespace lists {

// Runs `open` (the program's opening of its files); when it fails, the
// output (opened now when it is not open yet) gets the end codes and is
// closed, and the failure goes on to the error trap.
void OpenFilesOrEndTheOutput(ListRun& run, const std::function<void()>& open);

}  // namespace lists
