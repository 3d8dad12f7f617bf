/*
 * Checks how far the reset reaches: with sorted key files for two stations and two company codes
 * in a temporary directory, only the file of the current station and company may disappear.
 */
#include "lists/list_exits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/station/station_id.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace lists {
namespace {

// The reset deletes the run's sorted key file and clears the answers; a
// file that is not there is no fault.
TEST(ResetReportOptions, DeletesTheSortedKeyFileAndClearsTheOptions) {
  suite_testing::TempDir dir;
  frame::Frame f;
  f.chain.DataPath = dir.path() + "/";
  f.CompanyCode = "DEM";
  // Set before the reset builds the file name, which depends on the station, and removed at the
  // end so that later tests in the process do not inherit it.
  setenv(platform::kStationEnv, "WS1", 1);
  std::filesystem::create_directories(dir / "STATIONS/WS1");
  std::filesystem::create_directories(dir / "STATIONS/WS2");
  suite_testing::WriteFile(dir / "STATIONS/WS1/SORTKEY.DEM", "keys");
  suite_testing::WriteFile(dir / "STATIONS/WS2/SORTKEY.DEM", "another station's keys");
  suite_testing::WriteFile(dir / "STATIONS/WS1/SORTKEY.OTH", "another company's keys");
  // The second round starts with the file already gone and the options filled again.
  for (int run = 0; run < 2; ++run) {
    f.chain.ReportAnswers = "CCY S";
    f.chain.SortOutputFile = "STATIONS/WS1/SORTKEY.DEM";
    ResetReportOptions(f);
    EXPECT_FALSE(std::filesystem::exists(dir / "STATIONS/WS1/SORTKEY.DEM"));
    EXPECT_EQ(f.chain.ReportAnswers, "");
    EXPECT_EQ(f.chain.SortOutputFile, "");
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "STATIONS/WS2/SORTKEY.DEM"));
  EXPECT_TRUE(std::filesystem::exists(dir / "STATIONS/WS1/SORTKEY.OTH"));
  unsetenv(platform::kStationEnv);
}

}  // namespace
}  // namespace lists
