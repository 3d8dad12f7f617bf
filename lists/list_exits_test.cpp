#include "lists/list_exits.h"

#include <gtest/gtest.h>

#include <filesystem>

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
  suite_testing::WriteFile(dir / "SORTKEY.DEM", "keys");
  suite_testing::WriteFile(dir / "SORTKEY.OTH", "another company's keys");
  for (int run = 0; run < 2; ++run) {
    f.chain.ReportAnswers = "CCY S";
    f.chain.SortOutputFile = "SORTKEY.DEM";
    ResetReportOptions(f);
    EXPECT_FALSE(std::filesystem::exists(dir / "SORTKEY.DEM"));
    EXPECT_EQ(f.chain.ReportAnswers, "");
    EXPECT_EQ(f.chain.SortOutputFile, "");
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "SORTKEY.OTH"));
}

}  // namespace
}  // namespace lists
