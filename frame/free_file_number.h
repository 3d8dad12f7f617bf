// A free file number for a file opened directly (report, sort, work files).
#pragma once


namespace frame {

struct Frame;

inline constexpr int kErrorNoFreeFileNumber = 246;

// The first free file number from `first_to_try` on (callers use 1).
// Program error 246 when none is free. Opens nothing.
// The number is marked in use until ReleaseFileNumber.
int FreeFileNumber(Frame& f, int first_to_try = 1);
void ReleaseFileNumber(Frame& f, int number);
// Sets the OpenFileFlags element of a file number (those outside 0 to 53
// have none) to 0, gives the number back and sets it to 0; 0 and below
// hold no number and are left.
void ReleaseOpenFile(Frame& f, int& file_number);

}  // namespace frame
