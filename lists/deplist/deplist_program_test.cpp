// DEPLIST run as a program: headless, started with the ChainArea RPTOPTS
// hands over, on a small data directory.
#include <cctype>

#include <gtest/gtest.h>

#include "frame/records/department_record.h"
#include "frame/records/employee_record.h"
#include "reports/print_run_testing.h"
#include "testing/data_files.h"

namespace lists::deplist {
namespace {

using frame::records::DepartmentRecord;
using frame::records::EmployeeRecord;
using reports::testing::Answers;
using reports::testing::ListRunKit;
using reports::testing::ReportLines;
using reports::testing::ReportText;

std::string Department(const std::string& code, const std::string& name, const std::string& head) {
  // Positions count from 1: the code takes 1-3, the name 4-28 and the head's code starts at 29.
  return suite_testing::Record(DepartmentRecord::kLength, {{1, code}, {4, name}, {29, head}});
}

std::string Employee(const std::string& code, const std::string& name) {
  return suite_testing::Record(EmployeeRecord::kLength, {{1, code}, {4, name}});
}

// Lines that hold a department (its code in 9-11).
int DepartmentLines(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& line : lines) {
    // The size test comes first, so index 8 exists. The page heading is 76 wide too, but its date
    // starts in column 6 and fails the test for eight blanks. The cast keeps a negative char out
    // of isalnum.
    n += line.size() == 76 && line.compare(0, 8, std::string(8, ' ')) == 0 &&
         std::isalnum(static_cast<unsigned char>(line[8]));
  }
  return n;
}

class DeplistRun : public ::testing::Test {
 protected:
  // Device S writes the report file and needs no printer name; another device gets LASER. The
  // empty last argument means that the operator types nothing.
  suite_testing::RunOutcome Run(char device = 'S') {
    return kit_.Run("deplist", kit_.Chain("DEPLIST", Answers(device, device == 'S' ? "" : "LASER")), "");
  }
  ListRunKit kit_;
};

// Only head 001 has an employee record; 000 and 777 take the lookup's not-found path.
TEST_F(DeplistRun, ScreenReportIsTheGoldenTextWithTheHeadsLookedUp) {
  suite_testing::InsertRecords(kit_.data(), "EMPLOYEE", {Employee("001", "ALICE MORGAN")});
  suite_testing::InsertRecords(kit_.data(), "XQDEPT",
                               {Department("ACC", "ACCOUNT SERVICES", "001"), Department("NEW", "NEW BUSINESS", "000"),
                                Department("OLD", "GONE", "777")});
  const auto out = Run();
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReportText(kit_.ReportFile()), reports::testing::Golden("lists/deplist/department_list.golden"));
  EXPECT_EQ(kit_.Relayed(), "rptview StartMode=2\n");
  EXPECT_EQ(out.chain.ScreenTitle, "Print Department List");
}

TEST_F(DeplistRun, FiftyOneDepartmentsAPage) {
  std::vector<std::string> records;
  for (int i = 0; i < 52; ++i) {
    // Codes rise with i, so file order is code order: 0 gives AAX, 25 AZX, 26 BAX, 50 BYX and 51
    // BZX. No employee is inserted, so each lookup misses and the lines must still come out at
    // full width.
    const std::string code = {static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26), 'X'};
    records.push_back(Department(code, "DEPARTMENT " + code, "001"));
  }
  suite_testing::InsertRecords(kit_.data(), "XQDEPT", records);
  ASSERT_EQ(Run().exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  // The codes, seven heading lines, departments 1-51 on lines 9-59, then
  // page 2 after the form feed.
  EXPECT_EQ(lines[8].substr(8, 3), "AAX");
  EXPECT_EQ(lines[58].substr(8, 3), "BYX");
  EXPECT_EQ(lines[59], "<FF><END>");
  EXPECT_EQ(lines[60].substr(68), "Page   2");
  EXPECT_EQ(lines[67].substr(8, 3), "BZX");
  EXPECT_EQ(lines.back(), "<END><FF>");
  EXPECT_EQ(DepartmentLines(lines), 52);
}

// Ten lines are one of codes, seven of headings, the note and the end codes. Printer output is
// read from Printed, and the run goes on to the menu instead of the viewer.
TEST_F(DeplistRun, AnEmptyFileSaysNoRecordsPrinted) {
  ASSERT_EQ(Run('L').exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.Printed());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8], "     0 RECORDS PRINTED.");
  EXPECT_EQ(lines[9], "<END><FF>");
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
}

}  // namespace
}  // namespace lists::deplist
