// The file-handle table: JOBEDIT and CLILIST ask for more open files than the
// default while their files are open, and give the room back before they
// switch. Here the table is the process's open-file limit.
#pragma once


namespace frame {

struct Frame;

inline constexpr int kHandleTableDone = 0;
inline constexpr int kHandleTableOldSystem = 1;  // never returned on this platform
inline constexpr int kHandleTableBadCount = 2;   // neither 0 nor 20..255
inline constexpr int kHandleTableNothingSaved = 3;  // restore without an enlargement
inline constexpr int kErrorHandleTable = 111;       // callers raise it on a non-zero status

// requested = 20..255: make room for that many open files (the limit as
// found is saved once); 0: restore the saved limit. Returns the status.
int SetHandleTable(Frame& f, int requested);

}  // namespace frame
