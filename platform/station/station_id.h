// The station id: one name per operator's terminal, shared by everything a
// workstation keeps apart from the others on the same data directory (its
// report and sort files, its print capture, its slot in the station
// registry).
//
// SUITE_STATION names it when set (the menu stand-in sets it from the suite
// configuration's station_id). Otherwise it is derived from this host's name
// and the terminal of standard input ("HOST-pts-3"), or, without a terminal,
// the session id ("HOST-s4711"), which a chain of programs started from one
// terminal or one script shares. The id is a plain file-name text of 1 to
// kMaxStationIdLength letters, digits, "-" and "_".
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kStationEnv = "SUITE_STATION";
inline constexpr int kMaxStationIdLength = 40;

// True when text can serve as a station id as it stands.
bool IsValidStationId(std::string_view text);

// The id as a plain name: every other byte becomes "-", cut to the length.
std::string SanitizedStationId(std::string_view text);

// This station's id (from SUITE_STATION when it holds a valid id, else
// derived as above). Stable for a run and across the program switch.
std::string StationId();

}  // namespace platform
