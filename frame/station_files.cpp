#include "frame/station_files.h"

#include <filesystem>
#include <system_error>

#include "frame/frame.h"
#include "platform/files/dos_path.h"
#include "platform/station/station_id.h"

namespace frame {

std::string StationDirectory(const Frame& f) {
  std::string dir = f.chain.DataPath;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + kStationsFolder + "/" + platform::StationId() + "/";
}

bool EnsureStationDirectory(const Frame& f) {
  std::error_code ec;
  const std::filesystem::path dir(platform::HostPath(StationDirectory(f)));
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

std::string ReportFileName(const Frame& f) {
  return StationDirectory(f) + "REPORT." + f.CompanyCode;
}

}  // namespace frame
