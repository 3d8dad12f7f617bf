// The frame's named constants: the truth values the programs compare with,
// the RecordEditor's modes and directions, and the WorkArray's size. Light,
// so that code that needs only these does not pull in the whole Frame.
#pragma once

namespace frame {

inline constexpr int TRUE = -1;
inline constexpr int FALSE = 0;

// RecordEditor modes, search and step directions, search results and the
// line editor's exit keys: plain named constants, never compared as digits.
inline constexpr int kModeAdd = 1, kModeChange = 2, kModeDelete = 3, kModeSearch = 4;
inline constexpr int kDirection1 = 1, kDirection2 = 2, kDirection3 = 3, kDirection4 = 4, kDirection5 = 5;
inline constexpr int kSearchFound = 1, kSearchEndOfFile = 2, kSearchStopped = 3;
inline constexpr int kExitKey2 = 2, kExitKey3 = 3, kExitKey4 = 4, kExitKey5 = 5, kExitKey6 = 6;

inline constexpr int kWorkArraySize = 12001;  // indices 0 to 12000
inline constexpr int kFatalReportSlot = 10001;

}  // namespace frame
