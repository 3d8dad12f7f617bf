// RPTPRINT run as a program: headless, printing the station's report file
// to an LPT1 file sink.
#include <filesystem>

#include <gtest/gtest.h>

#include "reports/print_run_testing.h"
#include "testing/base/files.h"

namespace reports::rptprint {
namespace {

namespace fs = std::filesystem;
using reports::testing::ListRunKit;
using suite_testing::RunOutcome;

// Each test puts a report in place or leaves it out, runs the program with a chain area and keys,
// then checks the printed bytes, the report file and the program that followed.
class RptprintRun : public ::testing::Test {
 protected:
  // The directory is made first because the file is written into it. The missing-report tests
  // simply never call this.
  void Report(const std::string& bytes) {
    fs::create_directories(fs::path(kit_.ReportFilePath()).parent_path());
    suite_testing::WriteFile(kit_.ReportFilePath(), bytes);
  }
  // Started by a caller (EMPLIST) that names JOBEDIT to follow.
  frame::ChainArea Chain() {
    frame::ChainArea c = kit_.Chain("EMPLIST", "S1  ");
    c.NextProgram = "JOBEDIT";
    c.CallerTitle = "Employee list";
    c.SortOutputFile = "SORTKEY.DEM";
    return c;
  }
  RunOutcome Run(const frame::ChainArea& chain, const std::string& keys = "",
                 const std::map<std::string, std::string>& env = {}) {
    return kit_.Run("rptprint", chain, keys, env, {}, {"jobedit"});
  }
  bool ReportKept() { return fs::exists(kit_.ReportFilePath()); }
  ListRunKit kit_;
};

TEST_F(RptprintRun, CopiesEveryLineUnchangedThenDeletesTheReport) {
  // Codes and a form feed stay as they are; a last line without its end gets one.
  Report("<END>\r\nLINE 1\r\n\x0c\x1b" "E  LINE 2\r\n\r\nLAST");
  const RunOutcome out = Run(Chain());
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(kit_.Printed(), "<END>\r\nLINE 1\r\n\x0c\x1b" "E  LINE 2\r\n\r\nLAST\r\n");
  EXPECT_FALSE(ReportKept());
  EXPECT_EQ(kit_.Relayed(), "jobedit StartMode=1\n");
  // NextProgram came in as JOBEDIT; that program was started, and the caller's name took its
  // place.
  EXPECT_EQ(out.chain.NextProgram, "EMPLIST");
  EXPECT_EQ(out.chain.ProgramName, "RPTPRINT");
  EXPECT_EQ(out.chain.ScreenTitle, "Employee list");
  EXPECT_EQ(out.chain.ReportAnswers, "");
  EXPECT_EQ(out.chain.SortOutputFile, "");
  EXPECT_EQ(out.chain.CallerTitle, "");
}

// An empty file gives the copy loop no line, yet the main flow still runs to its end, so the
// report is deleted as after a full printing.
TEST_F(RptprintRun, WithoutANextProgramTheHomeFollowsAndAnEmptyReportPrintsNothing) {
  Report("");
  frame::ChainArea chain = Chain();
  chain.NextProgram = "";
  const RunOutcome out = Run(chain);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(kit_.Printed(), "");
  EXPECT_FALSE(ReportKept());
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=1\n");
  EXPECT_EQ(out.chain.NextProgram, "EMPLIST");
}

TEST_F(RptprintRun, EscStopsThePrintingKeepsTheReportAndReturnsToTheReportOptions) {
  Report("A\r\nB\r\nC\r\nD\r\n");
  // The keys are read after each line: Esc after the second.
  const RunOutcome out = Run(Chain(), "<Wait 1><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  // The poll after A meets the wait and the poll after B meets Esc, so the loop ends before C is
  // read.
  EXPECT_EQ(kit_.Printed(), "A\r\nB\r\n");
  EXPECT_TRUE(ReportKept());
  EXPECT_EQ(kit_.Relayed(), "rptopts StartMode=1\n");
  EXPECT_EQ(out.chain.NextProgram, "EMPLIST");
  // The stopped branch returns before the answers are cleared, so they keep the value Chain gave
  // them.
  EXPECT_EQ(out.chain.ReportAnswers, "S1  ");
}

// Started from a menu, with no list program to go back to: Esc ends the
// printing at home, the report kept.
TEST_F(RptprintRun, EscWithoutACallerKeepsTheReportAndGoesHome) {
  Report("A\r\nB\r\nC\r\nD\r\n");
  frame::ChainArea chain = Chain();
  chain.ProgramName = "";
  const RunOutcome out = Run(chain, "<Wait 1><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(kit_.Printed(), "A\r\nB\r\n");
  EXPECT_TRUE(ReportKept());
  EXPECT_FALSE(out.Shown("Program error"));
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=1\n");
  EXPECT_EQ(out.chain.ReportAnswers, "S1  ");
}

TEST_F(RptprintRun, AMissingReportIsReportedOnceAndTheRunEndsAtHome) {
  const RunOutcome out = Run(Chain(), "x");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("Program error"));
  EXPECT_TRUE(out.Shown("REPORT.DEM"));
  // The fatal exit uses the home saved at the start, not the JOBEDIT still named in NextProgram.
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=1\n");
}

TEST_F(RptprintRun, AMissingReportWithNoHomeEndsTheProgram) {
  frame::ChainArea chain = Chain();
  chain.HomeProgram = "";
  const RunOutcome out = Run(chain, "x");
  // With no home to switch to, the failed run ends with status 1, where the test above gets 0.
  EXPECT_EQ(out.exit_status, 1);
  EXPECT_EQ(kit_.Relayed(), "");
}

TEST_F(RptprintRun, GivingUpOnAPrinterFaultKeepsTheUnprintedReport) {
  Report("A\r\nB\r\n");
  // The printer is pointed at the command "false", which always exits with a failure, so the
  // output cannot succeed.
  const RunOutcome out = Run(Chain(), "<Wait 1><Wait 1><Dump><Esc>", {{"SUITE_LPT1", "command:false"}});
  EXPECT_EQ(out.exit_status, 0);
  // An assertion that ends the test here, because the next check reads screen 0 and needs it to
  // exist.
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(out.Row(0, 25).substr(0, 18), "Printer not ready.");
  // PrinterGaveUp is caught inside the main hook, so unlike a missing report it brings up no
  // program error.
  EXPECT_FALSE(out.Shown("Program error"));
  EXPECT_TRUE(ReportKept());
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=1\n");
}

}  // namespace
}  // namespace reports::rptprint
