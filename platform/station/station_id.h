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

// What a station id is, for the messages that refuse one.
inline constexpr const char* kStationIdRule = "1 to 40 letters, digits, - or _";

// True when text can serve as a station id as it stands.
bool IsValidStationId(std::string_view text);

// "" when SUITE_STATION is unset, empty or a valid id; else the message that
// refuses it. Every program and the menu refuse to start on it, so that a
// bad id is never replaced by another one behind the operator's back.
std::string StationSettingProblem();

// The id as a plain name: every other byte becomes "-", cut to the length.
std::string SanitizedStationId(std::string_view text);

// This station's id (from SUITE_STATION when it is set and not empty, else
// derived as above). Stable for a run and across the program switch. A set
// id that is not valid (which the start refuses first) is ProgramError
// kErrorInternal: it is never used as a name, nor replaced.
std::string StationId();

}  // namespace platform
