// EMPLIST run as a program: headless, started with the ChainArea RPTOPTS
// hands over, on a small data directory. The print frame's paths are
// tested here on its canonical list program.
#include <cctype>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "frame/records/employee_record.h"
#include "reports/print_run_testing.h"
#include "testing/data_files.h"
#include "testing/base/files.h"

namespace lists::emplist {
namespace {

namespace fs = std::filesystem;
using frame::records::EmployeeRecord;
using reports::testing::Answers;
using reports::testing::ListRunKit;
using reports::testing::ReportLines;
using reports::testing::ReportText;
using suite_testing::RunOutcome;

constexpr const char* kTerminatedNote = "*****  PRINTING TERMINATED BY THE OPERATOR *****";

std::string Employee(const std::string& code, const std::string& name, const std::string& rate1 = "",
                     const std::string& rate2 = "", const std::string& rate3 = "") {
  return suite_testing::Record(EmployeeRecord::kLength, {{1, code}, {4, name}, {39, rate1}, {51, rate2}, {63, rate3}});
}

std::string Code(int i) {
  char code[4];
  std::snprintf(code, sizeof code, "%03d", i);
  return code;
}

// The keys of n records read while the operator types nothing.
std::string Quiet(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<Wait 1>";
  return keys;
}

// The entry line of employee i as the numbered employees below print it.
std::string EntryOf(int i) { return "             " + Code(i) + "   EMPLOYEE " + Code(i); }

class EmplistRun : public ::testing::Test {
 protected:
  void Employees(int n) {
    std::vector<std::string> records;
    for (int i = 1; i <= n; ++i) records.push_back(Employee(Code(i), "EMPLOYEE " + Code(i), "100.00"));
    suite_testing::InsertRecords(kit_.data(), "EMPLOYEE", records);
  }
  // The employees of the golden report: rates of every form, blanks and
  // text that is no number among them.
  void GoldenEmployees() {
    suite_testing::InsertRecords(kit_.data(), "EMPLOYEE",
                                 {Employee("001", "ALICE MORGAN", "125.00", "110.00", " 95.5"),
                                  Employee("002", "BRIAN KELLER"),
                                  Employee("007", "GRACE HOLLOWAY", " -3.25", "X", "1")});
  }
  RunOutcome Run(char device, const std::string& keys = "", const std::map<std::string, std::string>& env = {},
                 const std::vector<std::string>& missing = {}) {
    return kit_.Run("emplist", kit_.Chain("EMPLIST", Answers(device, device == 'S' ? "" : "LASER")), keys, env,
                    missing);
  }
  // The lines of the report that hold an employee's entry (the code in 14-16).
  static int EntryCount(const std::vector<std::string>& lines) {
    int n = 0;
    for (const auto& line : lines) n += line.size() == 68 && std::isdigit(static_cast<unsigned char>(line[13]));
    return n;
  }
  ListRunKit kit_;
};

TEST_F(EmplistRun, ScreenOutputWritesTheReportAndHandsOverToTheViewer) {
  GoldenEmployees();
  const RunOutcome out = Run('S');
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReportText(kit_.ReportFile()), reports::testing::Golden("lists/emplist/employee_list.golden"));
  EXPECT_EQ(kit_.Relayed(), "rptview StartMode=2\n");
  EXPECT_EQ(out.chain.NextProgram, "RPTOPTS");
  EXPECT_EQ(out.chain.ScreenTitle, "Print Employee List");
  EXPECT_EQ(out.chain.ReportAnswers, Answers('S'));  // RPTOPTS restores them from here
  EXPECT_EQ(out.chain.ProgramName, "EMPLIST");
  EXPECT_TRUE(kit_.Printed().empty());
}

TEST_F(EmplistRun, FiftyEmployeesAPageTheNextPageAfterTheFormFeed) {
  Employees(101);
  ASSERT_EQ(Run('S').exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  // Page 1: the codes, eight heading lines, entries 1-50 (lines 10-59);
  // page 2 begins on line 60 with the form feed and the page-top codes.
  ASSERT_EQ(lines.size(), 3 * 59 - 49 + 1u);
  EXPECT_EQ(lines[0], "<END>");
  EXPECT_EQ(lines[9], EntryOf(1) + std::string(15, ' ') + "100.00    0.00    0.00");
  EXPECT_EQ(lines[58].substr(0, EntryOf(50).size()), EntryOf(50));
  EXPECT_EQ(lines[59], "<FF><END>");
  EXPECT_EQ(lines[60].substr(68), "Page    2");
  EXPECT_EQ(lines[68].substr(0, EntryOf(51).size()), EntryOf(51));
  EXPECT_EQ(lines[118], "<FF><END>");
  EXPECT_EQ(lines[127].substr(0, EntryOf(101).size()), EntryOf(101));
  EXPECT_EQ(lines.back(), "<END><FF>");
  EXPECT_EQ(EntryCount(lines), 101);
}

TEST_F(EmplistRun, EmptyPrinterCodesStillTakeTheirLines) {
  Employees(51);
  frame::ChainArea chain = kit_.Chain("EMPLIST", Answers('S'));
  chain.FormFeedCodes.clear();
  chain.ReportEndCodes.clear();
  ASSERT_EQ(kit_.Run("emplist", chain, "").exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_EQ(lines.size(), 2 * 9 + 51 + 1u);
  EXPECT_EQ(lines[0], "");   // the page-top codes' line
  EXPECT_EQ(lines[59], "");  // the page break
  EXPECT_EQ(lines[68].substr(0, EntryOf(51).size()), EntryOf(51));
  EXPECT_EQ(lines.back(), "");  // the end codes' line
}

TEST_F(EmplistRun, AnEmptyFileGivesTheHeadingAndTheEndCodes) {
  ASSERT_EQ(Run('S').exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "<END>");
  EXPECT_EQ(lines[8].substr(12, 5), "-----");
  EXPECT_EQ(lines[9], "<END><FF>");
}

TEST_F(EmplistRun, EscStopsThePrintingAndReturnsToTheReportOptions) {
  Employees(5);
  // The keys are read once per record: nothing at the first two, Esc at the third.
  const RunOutcome out = Run('S', "<Wait 1><Wait 1><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  EXPECT_EQ(EntryCount(lines), 2);
  EXPECT_EQ(lines.back(), std::string(kTerminatedNote) + "<END><FF>");
  EXPECT_EQ(kit_.Relayed(), "rptopts StartMode=2\n");
  EXPECT_EQ(out.chain.ReportAnswers, Answers('S'));
}

TEST_F(EmplistRun, EscAtTheFirstRecordPrintsNoEntry) {
  Employees(3);
  ASSERT_EQ(Run('L', "<Esc>").exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.Printed());
  EXPECT_EQ(EntryCount(lines), 0);
  EXPECT_EQ(lines.back(), std::string(kTerminatedNote) + "<END><FF>");
  EXPECT_EQ(kit_.Relayed(), "rptopts StartMode=2\n");
}

TEST_F(EmplistRun, F10SuspendsUntilF10AndAnEscTypedMeanwhileIsDropped) {
  Employees(4);
  const RunOutcome out = Run('S', "<Wait 1><F10><Dump><Esc>x<F10><Dump>");
  EXPECT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_EQ(out.Row(0, 25).substr(0, 33), "Press <F10> to continue printing.");
  EXPECT_EQ(out.Row(1, 25).substr(0, 68), "Press <F10> to suspend printing.  Press <Esc> to terminate printing.");
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  EXPECT_EQ(EntryCount(lines), 4);
  EXPECT_EQ(lines.back(), "<END><FF>");
  EXPECT_EQ(kit_.Relayed(), "rptview StartMode=2\n");
}

TEST_F(EmplistRun, PrinterOutputGoesToLpt1AndClearsTheReportOptions) {
  GoldenEmployees();
  const RunOutcome out = Run('L');
  EXPECT_EQ(out.exit_status, 0);
  // The same stream as the report file.
  EXPECT_EQ(ReportText(kit_.Printed()), reports::testing::Golden("lists/emplist/employee_list.golden"));
  EXPECT_TRUE(kit_.ReportFile().empty());
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  EXPECT_EQ(out.chain.ReportAnswers, "");
  EXPECT_EQ(out.chain.SortOutputFile, "");
}

// A printer command that refuses its first job and takes the next.
std::string FailOnceSink(const ListRunKit& kit) {
  const std::string script = kit.path("failonce.sh");
  suite_testing::WriteFile(script, "if [ -e \"$1.failed\" ]; then cat >> \"$1\"; else : > \"$1.failed\"; exit 1; fi\n");
  return "command:sh " + script + " " + kit.path("queue.txt");
}

TEST_F(EmplistRun, APrinterFaultAnsweredWithEnterSendsTheWholeReportAgain) {
  Employees(60);
  const RunOutcome out = Run('L', Quiet(60) + "<Dump><Enter>", {{"SUITE_LPT1", FailOnceSink(kit_)}});
  EXPECT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(out.Row(0, 25).substr(0, 18), "Printer not ready.");
  const std::vector<std::string> lines = ReportLines(suite_testing::ReadFile(kit_.path("queue.txt")));
  EXPECT_EQ(EntryCount(lines), 60);  // once, from the first line on
  EXPECT_EQ(lines.front(), "<END>");
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  EXPECT_FALSE(out.Shown("Program error"));
}

TEST_F(EmplistRun, APrinterFaultAnsweredWithEscGivesUpWithoutAReport) {
  Employees(3);
  const RunOutcome out = Run('L', Quiet(3) + "<Esc>", {{"SUITE_LPT1", "command:false"}});
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(out.Shown("Program error"));
  // The error exit: home, after the resets of the printed output.
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  EXPECT_EQ(out.chain.ReportAnswers, "");
  // The spool is gone with the job.
  EXPECT_FALSE(fs::exists(kit_.data() + "/STATIONS/WS1/SPOOL.DEM"));
}

// The staged exit after errors. The first: EMPLOYEE does not open.
struct StagedExit {
  const char* home;
  std::vector<std::string> missing;
  int reports_and_keys;  // keys the run waits for: the report, then one per failed exit
  const char* relayed;   // "" when nothing was started
  int exit_status;
};

class EmplistStagedExit : public EmplistRun, public ::testing::WithParamInterface<StagedExit> {};

TEST_P(EmplistStagedExit, HomeThenTheMainMenuThenTheEnd) {
  const StagedExit& c = GetParam();
  fs::remove(kit_.data() + "/EMPLOYEE.DAT");
  fs::remove(kit_.data() + "/EMPLOYEE.IDX");
  frame::ChainArea chain = kit_.Chain("EMPLIST", Answers('S'));
  chain.HomeProgram = c.home;
  const RunOutcome out = kit_.Run("emplist", chain, std::string(static_cast<std::size_t>(c.reports_and_keys), 'x'),
                                  {}, c.missing);
  EXPECT_EQ(out.exit_status, c.exit_status);
  EXPECT_TRUE(out.Shown("Program error"));
  EXPECT_EQ(kit_.Relayed(), c.relayed);
  const bool gave_up = std::string(c.relayed).empty();
  EXPECT_EQ(out.Row(25).find("*** CANNOT RECOVER FROM ERRORS.  RETURNING TO DOS. ***") == 0, gave_up);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EmplistStagedExit,
    ::testing::Values(StagedExit{"XQMMENU", {}, 1, "suitemenu StartMode=2\n", 0},
                      // Home cannot be started: the second exit goes to XQMMENU.
                      StagedExit{"NOSUCH", {}, 2, "suitemenu StartMode=2\n", 0},
                      // Neither can XQMMENU: the third ends the program.
                      StagedExit{"NOSUCH", {"suitemenu"}, 3, "", 1}));

// An error in the middle of the pass (an index entry naming a record that
// is gone) ends the run through the error exit, which leaves no partial
// report in the station's directory.
TEST_F(EmplistRun, AnErrorInThePassLeavesNoPartialReport) {
  Employees(60);
  {
    std::fstream data(kit_.data() + "/EMPLOYEE.DAT", std::ios::in | std::ios::out | std::ios::binary);
    data.seekp(50 * EmployeeRecord::kLength);
    data << std::string(EmployeeRecord::kLength, '\0');
  }
  const RunOutcome out = Run('S', "<Await>x");
  EXPECT_TRUE(out.Shown("Program error"));
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  const fs::path station = fs::path(kit_.ReportFilePath()).parent_path();
  EXPECT_TRUE(fs::is_empty(station)) << fs::directory_iterator(station)->path();
}

TEST_F(EmplistRun, TwoStationsKeepTheirOwnReports) {
  Employees(2);
  ASSERT_EQ(Run('S', "", {{"SUITE_STATION", "WS1"}}).exit_status, 0);
  const std::string first = kit_.ReportFile("WS1");
  suite_testing::InsertRecords(kit_.data(), "EMPLOYEE", {Employee("003", "EMPLOYEE 003")});
  ASSERT_EQ(Run('S', "", {{"SUITE_STATION", "WS2"}}).exit_status, 0);
  EXPECT_EQ(kit_.ReportFile("WS1"), first);
  EXPECT_EQ(EntryCount(ReportLines(kit_.ReportFile("WS1"))), 2);
  EXPECT_EQ(EntryCount(ReportLines(kit_.ReportFile("WS2"))), 3);
}

// A station id that is not a plain name is refused at start, before the
// screen: never replaced by the derived id (two stations would then share
// one directory), never used as a directory name.
TEST_F(EmplistRun, AnInvalidStationIdIsRefusedAtStart) {
  Employees(2);
  const std::string ids[] = {"../B", ".", std::string(60, 'A')};
  for (const std::string& id : ids) {
    const RunOutcome out = Run('S', "", {{"SUITE_STATION", id}});
    EXPECT_EQ(out.exit_status, 2) << id;
    EXPECT_TRUE(out.screens.empty()) << id;
    EXPECT_EQ(kit_.Relayed(), "") << id;
    EXPECT_FALSE(fs::exists(kit_.data() + "/STATIONS")) << id;
    EXPECT_FALSE(fs::exists(kit_.data() + "/B")) << id;
  }
}

}  // namespace
}  // namespace lists::emplist
