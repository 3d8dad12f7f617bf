#include "frame/data_access.h"
#include "frame/data_access_testing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/records/job_record.h"
#include "frame/records/pb_control_record.h"
#include "frame/records/tax_record.h"
#include "platform/program_error.h"

namespace frame {
namespace {

namespace fs = std::filesystem;
using platform::kOpClose;
using platform::kOpGetEqual;
using platform::kOpInsert;
using platform::kOpOpen;

class DataAccessTest : public DataDirectoryTest {
};

// A routine whose open condition fails reports success and touches nothing:
// neither the file, the buffer, the words nor the data-access variables.
TEST_F(DataAccessTest, SwitchedOffFilesReturnStatusZeroWithoutEffect) {
  f_.chain.ModuleFlags[0] = 0;  // PB not installed
  SetConfig(161, '0');          // no job tickets
  SetConfig(165, '0');          // no estimates
  struct Case {
    const FileRule& rule;
  } cases[] = {{kPbMasterFileRule}, {kPbControlFileRule}, {kJtControlFileRule},
               {kJtMasterFileRule}, {kJtTicketFileRule},  {kEstimateFileRule}};
  for (const auto& c : cases) {
    for (int op : {kOpOpen, kOpGetEqual, kOpInsert, kOpClose}) {
      DataFile file;
      file.record = "untouched";
      file.bound = true;
      f_.data.status = 77;
      f_.data.file_name = "BEFORE";
      EXPECT_EQ(Run(c.rule, file, op), 0);
      EXPECT_EQ(f_.data.status, 0);
      EXPECT_EQ(file.record, "untouched");
      EXPECT_EQ(file.words.control2, 0);
      EXPECT_EQ(f_.data.file_name, "BEFORE");
    }
  }
  for (const FileRule* rule : {&kTimeHistoryFileRule, &kProfitFileRule}) {
    DataFile file;
    f_.data.op = kOpOpen;
    f_.data.status = 77;
    EXPECT_EQ(AccessFile(f_, file, *rule), 0);
    EXPECT_FALSE(file.bound);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DataAccessTest, OpenConditionsFollowTheModuleSettings) {
  SetConfig(161, ' ');
  EXPECT_TRUE(JobTicketModuleInstalled(f_));  // anything but "0"
  EXPECT_FALSE(PbControlWanted(f_));
  SetConfig(161, '1');
  EXPECT_TRUE(PbControlWanted(f_));
  SetConfig(161, '0');
  EXPECT_FALSE(JobTicketModuleInstalled(f_));
  f_.chain.ModuleFlags[0] = 1;
  EXPECT_TRUE(PbControlWanted(f_));
  EXPECT_TRUE(PbModuleInstalled(f_));
  f_.chain.SuiteConfig.clear();  // a short SuiteConfig reads as blanks
  EXPECT_TRUE(JobEstimateModuleInstalled(f_));
}

// PBCONTRL and PBTAX bind their layout even when the open fails: to a blank
// record of their own length, whatever the buffer held before.
TEST_F(DataAccessTest, FailedOpenOfControlAndTaxBindsABlankRecord) {
  f_.chain.ModuleFlags[0] = 1;
  struct Case {
    const FileRule& rule;
    int length;
  } cases[] = {{kPbControlFileRule, records::PbControlRecord::kLength},
               {kTaxFileRule, records::TaxRecord::kLength}};
  for (const auto& c : cases) {
    DataFile file;
    file.record = "garbage from before";
    f_.data.record_length = 9;  // another file's length
    EXPECT_NE(Run(c.rule, file, kOpOpen), 0);  // no such file in the directory
    EXPECT_TRUE(file.bound);
    EXPECT_EQ(file.record, std::string(c.length, ' '));
    EXPECT_EQ(file.words.record_length, c.length);
  }
  // The other files stay unbound after a failed open.
  DataFile job;
  EXPECT_NE(Run(kJobFileRule, job, kOpOpen), 0);
  EXPECT_FALSE(job.bound);
  EXPECT_EQ(records::JobRecord(job.bound_record()).title_line1(), "");
}

}  // namespace
}  // namespace frame
