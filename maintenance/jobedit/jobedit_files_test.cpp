/*
 * Exercises the access routines on a data directory built for each test, checking the status, the
 * record text seen through the bound views and the values left in the frame's data. A file is
 * opened before its view is used, because the open binds the layout. Most reads are preceded by
 * setting the key fields in the record buffer, where the result then arrives as well.
 */
#include "maintenance/jobedit/jobedit_files.h"

#include <gtest/gtest.h>

#include "frame/data_access_testing.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/department_record.h"
#include "platform/program_error.h"
#include "testing/data_files.h"

namespace maintenance::jobedit {
namespace {

using namespace frame;

// The access routines over a real data directory.

using platform::kOpClose;
using platform::kOpGetEqual;
using platform::kOpInsert;
using platform::kOpOpen;

class AccessRoutinesTest : public DataDirectoryTest {
 protected:
  void MakeData() { ASSERT_NO_THROW(suite_testing::MakeDataDirectory(dir_)); }
  // Opens EMPLOYEE and inserts one employee, the rest of the record blank.
  void InsertEmployee(DataFile& employee, const char* code, const char* name) {
    // A failed ASSERT leaves only this helper, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(Run(OpenEmployeeFile, employee, kOpOpen), 0);
    records::EmployeeRecord e(employee.bound_record());
    // Blanking comes before the setters, since it would wipe the code and name if done after them.
    e.whole().assign(records::EmployeeRecord::kLength, ' ');
    e.set_employee_code(code);
    e.set_employee_name(name);
    ASSERT_EQ(Run(OpenEmployeeFile, employee, kOpInsert), 0);
  }
};

// No record is inserted here, so the keyed reads fail, and each must leave a readable text in the
// name or title field that a screen can show as it is.
TEST_F(AccessRoutinesTest, FailedGetEqualLeavesTheNotFoundTexts) {
  MakeData();
  JobFiles files;
  SetConfig(165, '1');
  ASSERT_EQ(Run(OpenJobFile, files.job, kOpOpen), 0);
  ASSERT_EQ(Run(OpenClientFile, files.client, kOpOpen), 0);
  ASSERT_EQ(Run(OpenEmployeeFile, files.employee, kOpOpen), 0);
  ASSERT_EQ(Run(OpenEstimateFile, files.estimate, kOpOpen), 0);
  ASSERT_EQ(Run(OpenSharedJobFile, files.shared_job, kOpOpen), 0);
  ASSERT_TRUE(files.job.bound);

  files.job_record().set_client_code("ACME");
  files.job_record().set_job_number("0001");
  EXPECT_NE(Run(OpenJobFile, files.job, kOpGetEqual), 0);
  // The bound view and a view built directly on the raw buffer must agree: the text has to be in
  // the file's own record.
  EXPECT_EQ(files.job_record().title_line1(), records::JobRecord(files.job.record).title_line1());
  // Only the first 23 characters are compared, because the title field is longer than the text.
  EXPECT_EQ(files.job_record().title_line1().substr(0, 23), kNotInJobFile);
  EXPECT_EQ(f_.data.whole_record, &files.job.record);

  files.client_record().set_client_code("NONE");
  EXPECT_NE(Run(OpenClientFile, files.client, kOpGetEqual), 0);
  EXPECT_EQ(files.client_record().client_name(), std::string(kNotInFile) + std::string(13, ' '));

  files.employee_record().set_employee_code("123");
  EXPECT_NE(Run(OpenEmployeeFile, files.employee, kOpGetEqual), 0);
  EXPECT_EQ(files.employee_record().employee_name(), "* Not in Employee file * ");
  // Code "000" has a text of its own, unlike other codes that are not found.
  files.employee_record().set_employee_code("000");
  EXPECT_NE(Run(OpenEmployeeFile, files.employee, kOpGetEqual), 0);
  EXPECT_EQ(files.employee_record().employee_name(), "* Not Assigned  *        ");

  files.estimate_record().set_client_code("ACME");
  files.estimate_record().set_job_number("0001");
  // Key number 1 is the key by client and job, the one JobFilesStore also uses for reading an
  // estimate.
  EXPECT_NE(Run(OpenEstimateFile, files.estimate, kOpGetEqual, 1), 0);
  EXPECT_EQ(files.estimate_record().estimate_title(),
            std::string(kNotInEstimateFile) + std::string(20, ' '));

  EXPECT_NE(Run(OpenSharedJobFile, files.shared_job, kOpGetEqual), 0);
  EXPECT_EQ(files.shared_job_record().title().substr(0, 23), kNotInJobFile);
}

TEST_F(AccessRoutinesTest, InsertedRecordReadsBackThroughTheBoundLayout) {
  MakeData();
  DataFile employee;
  ASSERT_NO_FATAL_FAILURE(InsertEmployee(employee, "007", "BOND"));
  records::EmployeeRecord e(employee.bound_record());
  // Clears the name left in the buffer by the insert, so that "BOND" can only come from the read.
  e.whole().assign(records::EmployeeRecord::kLength, ' ');
  e.set_employee_code("007");
  ASSERT_EQ(Run(OpenEmployeeFile, employee, kOpGetEqual), 0);
  // Views return the whole field: 4 letters and 21 blanks make 25 characters.
  EXPECT_EQ(e.employee_name(), "BOND" + std::string(21, ' '));
  ASSERT_EQ(Run(OpenEmployeeFile, employee, kOpClose), 0);
  EXPECT_EQ(e.employee_name(), "BOND" + std::string(21, ' '));  // still readable after close
}

TEST_F(AccessRoutinesTest, JtControlCallsCarryTheXMarker) {
  MakeData();
  SetConfig(161, '1');
  DataFile jtctl;
  ASSERT_EQ(Run(OpenJtControlFile, jtctl, kOpOpen), 0);
  ASSERT_TRUE(jtctl.bound);
  records::JtControlRecord r(jtctl.bound_record());
  r.set_kept_1("ABC");
  // Blanked first, so the "X" found after the insert must have been put there by the routine.
  r.set_call_marker(" ");
  EXPECT_EQ(Run(OpenJtControlFile, jtctl, kOpInsert), 0);
  EXPECT_EQ(r.call_marker(), "X");
}

TEST_F(AccessRoutinesTest, ReturnKeyCopiesTheKeyBuffer) {
  MakeData();
  DataFile client;
  ASSERT_EQ(Run(OpenClientFile, client, kOpOpen), 0);
  records::ClientRecord(client.bound_record()).set_client_code("ZETA");
  Run(OpenClientFile, client, platform::kOpReturnKey);
  EXPECT_EQ(f_.data.returned_key, f_.data.key_buffer);
  // Equality alone would also hold for two empty buffers; finding the client code shows that the
  // key was really built from the record.
  EXPECT_NE(f_.data.returned_key.find("ZETA"), std::string::npos);
}

// Op 19 logs the name with its length byte in the LockList, then holds the
// file in the DataManager until op 20.
TEST_F(AccessRoutinesTest, LockNameOpLogsTheNameAndHoldsTheFile) {
  MakeData();
  DataFile shared_job;
  ASSERT_EQ(Run(OpenSharedJobFile, shared_job, kOpOpen), 0);
  EXPECT_EQ(Run(OpenSharedJobFile, shared_job, platform::kOpLockName), 0);
  // The length byte is 5 for the letters of XQJOB, although the name itself is filled up to 8
  // characters.
  EXPECT_EQ(f_.data.LockList, "\x05XQJOB   ");
  EXPECT_EQ(Run(OpenSharedJobFile, shared_job, platform::kOpUnlockName), 0);
  EXPECT_EQ(f_.data.LockList, "\x05XQJOB   ");  // never shortened
}

// After a reset the file's old number may belong to another file: a call on
// the file that is no longer open leaves its record as it was.
TEST_F(AccessRoutinesTest, CallAfterResetDoesNotTakeAnotherFilesRecord) {
  MakeData();
  JobFiles files;
  ASSERT_EQ(Run(OpenJobFile, files.job, kOpOpen), 0);
  files.job_record().set_title_line1("MINE");
  Run(OpenJobFile, files.job, platform::kOpReset);
  ASSERT_EQ(Run(OpenClientFile, files.client, kOpOpen), 0);
  // The case depends on this reuse: with two different numbers the later call could not reach the
  // client file, and the test would prove nothing.
  ASSERT_EQ(files.client.words.file_number, files.job.words.file_number);  // the number reused
  files.client_record().set_client_name("CLIENT BYTES");
  // The call has to fail and also leave the job record alone, both its text and its length, even
  // though the client file is open under the same number.
  EXPECT_NE(Run(OpenJobFile, files.job, platform::kOpFirst), 0);
  EXPECT_EQ(files.job_record().title_line1(), "MINE" + std::string(46, ' '));
  EXPECT_EQ(files.job.record.size(), static_cast<std::size_t>(records::JobRecord::kLength));
}

TEST_F(AccessRoutinesTest, OtherProgramsFilesFollowTheSameTemplate) {
  MakeData();
  DataFile category, department;
  // Set once for both opens, and once more below for both reads, so the second call of each pair
  // relies on the operation still being in place.
  f_.data.op = kOpOpen;
  ASSERT_EQ(AccessFile(f_, category, kBillingCategoryFileRule), 0);
  ASSERT_EQ(AccessFile(f_, department, kDepartmentFileRule), 0);
  records::BillingCategoryRecord(category.bound_record()).set_category_number("999");
  f_.data.op = kOpGetEqual;
  EXPECT_NE(AccessFile(f_, category, kBillingCategoryFileRule), 0);
  EXPECT_EQ(records::BillingCategoryRecord(category.bound_record()).description(), kNotABillingCategory);
  records::DepartmentRecord(department.bound_record()).set_department_code("XYZ");
  EXPECT_NE(AccessFile(f_, department, kDepartmentFileRule), 0);
  EXPECT_EQ(records::DepartmentRecord(department.bound_record()).department_name(),
            std::string(kNotInFile) + std::string(6, ' '));
  // The module flag has to be on before the open for the time history file to be bound.
  f_.chain.ModuleFlags[kModuleTH] = 1;
  DataFile history;
  f_.data.op = kOpOpen;
  EXPECT_EQ(AccessFile(f_, history, kTimeHistoryFileRule), 0);
  // Status 0 is not enough, as a switched-off file answers 0 too; the binding shows that the open
  // took place.
  EXPECT_TRUE(history.bound);
}

// The counterpart of the "not assigned" case: when a record with code "000" exists, its stored
// name wins over the fixed text.
TEST_F(AccessRoutinesTest, FoundEmployeeKeepsItsName) {
  MakeData();
  DataFile employee;
  ASSERT_NO_FATAL_FAILURE(InsertEmployee(employee, "000", "HOUSE"));
  records::EmployeeRecord e(employee.bound_record());
  // Emptied so that "HOUSE" must come from the read and not from the earlier insert.
  e.set_employee_name("");
  ASSERT_EQ(Run(OpenEmployeeFile, employee, kOpGetEqual), 0);
  EXPECT_EQ(e.employee_name(), "HOUSE" + std::string(20, ' '));
}

}  // namespace
}  // namespace maintenance::jobedit
