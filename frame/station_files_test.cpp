/*
 * Checks the station paths, the test of names against the data directory and the making of the
 * station directory. The station id is set through an environment variable, which the whole
 * process shares, so the tests that set it also unset it at their end.
 */
#include "frame/station_files.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "platform/station/station_id.h"
#include "testing/base/temp_dir.h"

namespace frame {
namespace {

TEST(StationFilesTest, EachStationHasItsOwnReportFile) {
  Frame f;
  f.chain.DataPath = "/data/";
  f.CompanyCode = "ABC";
  setenv(platform::kStationEnv, "WS1", 1);
  EXPECT_EQ(StationDirectory(f), "/data/STATIONS/WS1/");
  EXPECT_EQ(ReportFileName(f), "/data/STATIONS/WS1/REPORT.ABC");
  // The same Frame must now give another path, so an id remembered from an earlier call would fail
  // here.
  setenv(platform::kStationEnv, "WS2", 1);
  EXPECT_EQ(ReportFileName(f), "/data/STATIONS/WS2/REPORT.ABC");
  EXPECT_EQ(SortKeyFileName(f), "STATIONS/WS2/SORTKEY.ABC");  // relative to DataPath
  f.chain.DataPath = "/data";  // a DataPath without its final separator
  EXPECT_EQ(StationDirectory(f), "/data/STATIONS/WS2/");
  unsetenv(platform::kStationEnv);
}

TEST(StationFilesTest, NamesFromOutsideStayInTheDataDirectory) {
  Frame f;
  f.chain.DataPath = "/data/";
  // Names are judged by where they lead: "A/../B" ends inside and passes, while "A/.." ends at the
  // directory itself and is refused, as are "" and ".".
  const struct {
    const char* name;
    bool inside;
  } cases[] = {{"CLIENT.DAT", true},          {"STATIONS/WS1/SORTKEY.ABC", true}, {"A/../B", true},
               {"", false},                   {"../CLIENT.DAT", false},           {"STATIONS/../../X", false},
               {".", false},                  {"A/..", false}};
  for (const auto& c : cases) EXPECT_EQ(NamesFileInDataDirectory(f, c.name), c.inside) << c.name;
  f.chain.DataPath = "/data";  // the name would stand beside the directory
  EXPECT_FALSE(NamesFileInDataDirectory(f, "CLIENT.DAT"));
}

TEST(StationFilesTest, DirectoryIsMadeOnDemand) {
  const suite_testing::TempDir base;
  Frame f;
  f.chain.DataPath = base.path() + "/";
  setenv(platform::kStationEnv, "WS9", 1);
  // The call has to make both levels, STATIONS and WS9, below the base.
  EXPECT_TRUE(EnsureStationDirectory(f));
  EXPECT_TRUE(std::filesystem::is_directory(base / "STATIONS/WS9"));
  EXPECT_TRUE(EnsureStationDirectory(f));  // already there
  unsetenv(platform::kStationEnv);
}

}  // namespace
}  // namespace frame
