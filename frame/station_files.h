// A station's own files in the shared data directory. Whatever one
// workstation keeps between its programs (the report file, the sorted key
// file, its print capture) lives in DataPath + "STATIONS/" + the station id
// + "/", under the suite's usual name ("REPORT." + CompanyCode), so two
// stations of one company never meet in one file.
#pragma once

#include <string>


namespace frame {

struct Frame;

inline constexpr const char* kStationsFolder = "STATIONS";

// DataPath + "STATIONS/" + id + "/" (with the final separator).
std::string StationDirectory(const Frame& f);

// Creates the station directory when missing. False when it cannot be made.
bool EnsureStationDirectory(const Frame& f);

// The station's report file: StationDirectory + "REPORT." + CompanyCode.
std::string ReportFileName(const Frame& f);

}  // namespace frame
