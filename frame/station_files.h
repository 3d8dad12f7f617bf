// A station's own files in the shared data directory. Whatever one
// workstation keeps between its programs (the report file, the sorted key
// file, its print capture) lives in DataPath + "STATIONS/" + the station id
// + "/", under the suite's usual name ("REPORT." + CompanyCode), so two
// stations of one company never meet in one file.
#pragma once

#include <string>
#include <string_view>


namespace frame {

struct Frame;

inline constexpr const char* kStationsFolder = "STATIONS";

// DataPath + "STATIONS/" + id + "/" (with the final separator).
std::string StationDirectory(const Frame& f);
// The same below another data file directory ("" the current one).
std::string StationDirectory(const std::string& data_dir);

// Creates the station directory when missing. False when it cannot be made.
bool EnsureStationDirectory(const Frame& f);
bool EnsureStationDirectory(const std::string& data_dir);

// The station's report file: StationDirectory + "REPORT." + CompanyCode.
std::string ReportFileName(const Frame& f);

// Whether DataPath + name, a name from outside the program (a ChainArea
// slot), names a file inside the data directory: not the directory itself,
// nothing beside or above it.
bool NamesFileInDataDirectory(const Frame& f, std::string_view name);

// The station's sorted key file, relative to DataPath as SortOutputFile
// holds it: "STATIONS/" + id + "/SORTKEY." + CompanyCode.
std::string SortKeyFileName(const Frame& f);

}  // namespace frame
