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

// Blanks the file's record buffer, at the record length the file opened
// with (the layout's length before an open), to set a key in it.
void BlankRecord(frame::DataFile& file, int layout_length);

// Closes a file the list read (DataManagerOp 1) when it is open.
void CloseDataFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule);

}  // namespace lists
