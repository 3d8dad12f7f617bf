// DEPEDIT run as a program: headless, with a key script on a small data
// directory.
#include <gtest/gtest.h>

#include "frame/records/department_record.h"
#include "frame/records/employee_record.h"
#include "maintenance/test_kit/program_test_kit.h"

namespace maintenance::depedit {
namespace {

namespace kit = maintenance::testing;
using frame::records::DepartmentRecord;
using frame::records::EmployeeRecord;

std::string Employee(const std::string& code, const std::string& name) {
  return kit::Record(EmployeeRecord::kLength, {{1, code}, {4, name}});
}

// The positions count from 1: a 3-character code at 1, a 25-character name at 4, and the employee
// code at 4 + 25 = 29.
std::string Department(const std::string& code, const std::string& name, const std::string& employee) {
  return kit::Record(DepartmentRecord::kLength, {{1, code}, {4, name}, {29, employee}});
}

// The default employee's name stands 6 columns right of the field (column 41).
std::string NameBeside(const std::string& row) { return kit::TextAt(row, 41, 25); }

// Each test gets its own directory with two employees, 001 and 002. Departments come from the
// test's inserts or its keys, and Departments() reads back what the run left on file.
class DepeditRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::MakeDataDirectory(dir_.path());
    kit::InsertRecords(dir_.path(), "EMPLOYEE", {Employee("001", "JONES"), Employee("002", "WILSON")});
  }
  kit::RunOutcome Run(const std::string& keys) {
    return kit::RunHeadless("depedit", dir_.path(), kit::StartedChain(dir_.path()), keys);
  }
  std::vector<std::string> Departments() { return kit::ReadRecords(dir_.path(), "XQDEPT"); }

  kit::TempDir dir_;
};

TEST_F(DepeditRun, UnknownDefaultEmployeesAreRefusedWithTheirTexts) {
  // 999 is not an employee, 000 has no record: both refused; then 001.
  const kit::RunOutcome out = Run("<F1>d1<Enter>Sales<Enter>999<Enter><Dump>0<Enter><Dump>1<Enter><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_EQ(NameBeside(out.Row(0, 11)), "* Not in Employee file * ");
  EXPECT_EQ(kit::TextAt(out.Row(0, 11), 35, 3), "999");
  EXPECT_EQ(NameBeside(out.Row(1, 11)), "* Not Assigned  *        ");
  EXPECT_EQ(kit::TextAt(out.Row(1, 11), 35, 3), "000");
  EXPECT_EQ(out.Beeps(), 2);
  const auto records = Departments();
  ASSERT_EQ(records.size(), 1u);
  // The code holds a letter, so it is not right-justified; the employee
  // codes are digits, justified and filled.
  EXPECT_EQ(records[0], Department("D1 ", "Sales", "001"));
}

TEST_F(DepeditRun, AcceptedDefaultEmployeeShowsItsName) {
  const kit::RunOutcome out = Run("<F1>D1<Enter>SALES<Enter>2<Enter><Esc><F4><F9><Dump><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  // The dump comes after <F4><F9> has shown the stored record again, so the name was looked up
  // anew and not left over from typing.
  EXPECT_EQ(NameBeside(out.Row(0, 11)), "WILSON                   ");
}

TEST_F(DepeditRun, ShownRecordLooksTheEmployeeUpAgainAndBlankShowsBlanks) {
  // One department for each case: an employee on file, a blank field and a code without an
  // employee. They are in code order, the order in which <F7> steps through them.
  kit::InsertRecords(dir_.path(), "XQDEPT",
                     {Department("ACC", "ACCOUNTS", "001"), Department("ART", "ART", "   "),
                      Department("OLD", "GONE", "777")});
  // Show the first department, then step through the next two.
  const kit::RunOutcome out = Run("<F4><F9><Dump><F7><Dump><F7><Dump><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 3u);
  EXPECT_EQ(NameBeside(out.Row(0, 11)), "JONES                    ");
  // JONES from the record before must be gone.
  EXPECT_EQ(NameBeside(out.Row(1, 11)), std::string(25, ' '));
  // A stored code without an employee still lets the record be shown.
  EXPECT_EQ(NameBeside(out.Row(2, 11)), "* Not in Employee file * ");
}

TEST_F(DepeditRun, LookupOnTheDefaultEmployeeListsEmployees) {
  // F3 (the look-up key) on the default-employee field: the window lists the
  // employees by code and name; Down and Enter take the second one's code.
  const kit::RunOutcome out = Run("<F1>D1<Enter>SALES<Enter><F3><Dump><Down><Enter><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  std::string window;
  // The line ends keep a match from running across two screen rows; the test does not depend on
  // where the window stands.
  for (const auto& line : out.screens[0].text) window += line + "\n";
  EXPECT_NE(window.find("001  JONES"), std::string::npos) << window;
  EXPECT_NE(window.find("002  WILSON"), std::string::npos) << window;
  const auto records = Departments();
  ASSERT_EQ(records.size(), 1u);
  // Only the code is stored, although the chosen line also held the name. The cast is there
  // because the record class takes a non-const string; the test only reads it.
  EXPECT_EQ(DepartmentRecord(const_cast<std::string&>(records[0])).default_employee(), "002");
}

// After the code is entered the cursor is on the name field, for which OnBeforeHelp returns
// without offering choices.
TEST_F(DepeditRun, LookupOnOtherFieldsNamesNoFile) {
  const kit::RunOutcome out = Run("<F1>D1<Enter><F3><Dump>x<Esc><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_NE(out.Row(0, 25).find("No look-up"), std::string::npos) << out.Row(0, 25);
}

}  // namespace
}  // namespace maintenance::depedit
