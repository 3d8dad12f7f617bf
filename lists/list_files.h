// The data files of a list program.
#pragma once

#include "frame/data_access.h"
#include "lists/print_frame.h"

namespace lists {

// Opens a file the list reads (DataManagerOp 0). A file that does not open
// is a program error numbered by the open's status, so that the operator
// gets the fatal-error report naming the file, not a report that looks
// complete and lists nothing.
void OpenListFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule);

// Closes a file the list read (DataManagerOp 1) when it is open.
void CloseDataFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule);

}  // namespace lists
