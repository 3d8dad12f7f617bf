/*
 * Builds the paths of one station's files and tests whether a name stays inside the data
 * directory. The folder part is made from the station id, asked for again on each call, and joined
 * to the DataPath of the chain or to a directory the caller gives. Paths are returned as the suite
 * writes them; HostPath is applied where a directory is made or compared.
 */
#include "frame/station_files.h"

#include <filesystem>
#include <system_error>

#include "frame/frame.h"
#include "platform/files/dos_path.h"
#include "platform/station/station_id.h"

namespace frame {
namespace {

// "STATIONS/" + id + "/": the station's folder, relative to DataPath.
std::string StationFolder() { return std::string(kStationsFolder) + "/" + platform::StationId() + "/"; }

}  // namespace

std::string StationDirectory(const Frame& f) { return StationDirectory(f.chain.DataPath); }

std::string StationDirectory(const std::string& data_dir) {
  std::string dir = data_dir;
  // An empty directory gets no separator, which would turn a relative path into one from the root.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + StationFolder();
}

bool EnsureStationDirectory(const Frame& f) { return EnsureStationDirectory(f.chain.DataPath); }

bool EnsureStationDirectory(const std::string& data_dir) {
  std::error_code ec;
  const std::filesystem::path dir(platform::HostPath(StationDirectory(data_dir)));
  // The return value is no guide, being false also for a directory that already exists; the test
  // below decides.
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

std::string ReportFileName(const Frame& f) {
  return StationDirectory(f) + "REPORT." + f.CompanyCode;
}

bool NamesFileInDataDirectory(const Frame& f, std::string_view name) {
  if (platform::BadFileName(name)) return false;
  std::string dir = platform::HostPath(f.chain.DataPath);
  if (dir.empty()) dir = ".";
  // Joined without adding a separator: "/data" and CLIENT.DAT give "/dataCLIENT.DAT", which is
  // refused as outside.
  const std::string path = platform::HostPath(f.chain.DataPath + std::string(name));
  // Inside the directory, and not the directory itself (which lies inside
  // the path too).
  return platform::PathStaysInside(path, dir) && !platform::PathStaysInside(dir, path);
}

std::string SortKeyFileName(const Frame& f) {
  return StationFolder() + "SORTKEY." + f.CompanyCode;
}

}  // namespace frame
