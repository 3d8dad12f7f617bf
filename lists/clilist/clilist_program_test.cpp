// CLILIST run as a program: headless, started with the ChainArea RPTOPTS
// (or the record sort) hands over, on a small data directory.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "frame/data_access.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/finance_terms_record.h"
#include "frame/records/tax_record.h"
#include "platform/text/text.h"
#include "reports/print_run_testing.h"
#include "testing/base/files.h"
#include "testing/data_files.h"

namespace lists::clilist {
namespace {

namespace fs = std::filesystem;
using frame::records::BillingCategoryRecord;
using frame::records::ClientRateRecord;
using frame::records::ClientRecord;
using frame::records::EmployeeRecord;
using frame::records::FinanceTermsRecord;
using frame::records::TaxRecord;
using reports::testing::Golden;
using reports::testing::ListRunKit;
using reports::testing::ReportLines;
using reports::testing::ReportText;
using suite_testing::Record;
using suite_testing::RunOutcome;

const std::string kMark(1, '\xff');

// A client: its code, name and the other fields at their positions.
std::string Client(const std::string& code, const std::string& name, std::map<int, std::string> fields) {
  fields[1] = code;
  fields[5] = name;
  return Record(ClientRecord::kLength, fields);
}

// The clients of the complete block's branches:
//   ACME  every line: a second address line, attention and title, a flat
//         hourly rate, a special format, terms, a text line, finance terms
//         compounded, a rate of every kind, two taxes
//   BAKR  no second address line (the city line moves up), no title, a
//         billing-category rate, letter detail levels, no terms, simple
//         finance terms written left-justified, executive 000
//   CITY  an employee rate, no attention, an unknown time detail level,
//         terms of characters 0, an executive not on file
//   DELT  no billing method: the third line holds the city line alone
std::vector<std::string> BranchClients() {
  return {
      Client("ACME", "ACME HARDWARE CO",
             {{37, "100 MAIN STREET"}, {69, "SUITE 100"}, {101, "SPRINGFIELD       IL62701"},
              {131, "  JOHN ACKER"}, {288, "MARKETING DIR"}, {156, "001"}, {159, "F"}, {160, " 95.00"},
              {166, " 17.65"}, {172, "0"}, {177, "Y"}, {178, "PREFERRED CLIENT"}, {211, "C"}, {220, "2"},
              {221, "5"}, {222, "NET 30 DAYS"}, {247, "Y"}, {262, "YNY"}, {280, "SAMPLE"}}),
      Client("BAKR", "BAKER FAMILY BAKERIES",
             {{37, "22 OVEN LANE"}, {101, "MILWAUKEE         WI53202"}, {131, "MARY BAKER"}, {156, "000"},
              {159, "B"}, {166, " 15.00"}, {172, "H"}, {220, "E"}, {221, "E"}, {262, "NNNNNNNNNNNNNNNNNN"}}),
      Client("CITY", "CITY SAVINGS BANK",
             {{37, "1 FINANCIAL PLAZA"}, {69, "FLOOR 9"}, {101, "CHICAGO           IL60603"}, {156, "777"},
              {159, "2"}, {172, "Z"}, {220, "9"}, {221, "D"}, {222, std::string(25, '\0')}, {262, "NNNNNNNNNNNNNNNNNY"}}),
      Client("DELT", "DELTA AIR CHARTER",
             {{37, "4500 RUNWAY ROAD"}, {101, "ATLANTA           GA30320"}, {131, "SUSAN PILOT"}, {156, "001"},
              {172, "6"}, {220, "B"}, {221, "C"}}),
  };
}

std::string Rate(const std::string& type, const std::string& client, const std::string& job,
                 const std::string& employee, const std::string& category, const std::string& markup) {
  return Record(ClientRateRecord::kLength, {{1, type},
                                            {2, client},
                                            {6, job},
                                            {10, employee},
                                            {13, category},
                                            {16, markup},
                                            {22, "120.00"},
                                            {28, " 99.50"},
                                            {34, " 80"}});
}

// A rate of every kind: an employee, an employee on a job, a category by
// markup and by rates (one not on file), the same two on jobs.
std::vector<std::string> EveryKindOfRate(const std::string& client) {
  return {Rate("1", client, "", "001", "", ""),          Rate("2", client, "0001", "001", "", ""),
          Rate("3", client, "", "", "100", " 12.50"),    Rate("3", client, "", "", "999", ""),
          Rate("4", client, "0002", "", "100", "  7.25"), Rate("4", client, "0003", "", "100", "")};
}

std::string Finance(const std::string& client, const std::string& compounded, const std::string& rate,
                    const std::string& days, const std::string& minimum, const std::string& balance) {
  return Record(FinanceTermsRecord::kLength,
                {{1, client}, {5, compounded}, {6, rate}, {11, days}, {14, minimum}, {19, balance}});
}

// Answers: the four flags, the bounds (positions 5-22), then the output
// options as RPTOPTS adds them.
std::string Answers(const std::string& flags, const std::string& bounds = "", char device = 'S') {
  return platform::text::PadOrCut(flags, 4) + platform::text::PadOrCut(bounds, 18) +
         reports::testing::Answers(device, device == 'S' ? "" : "LASER");
}

// The lines of each page of a report: split at the form feeds.
std::vector<int> PageLengths(const std::string& report) {
  std::vector<int> lengths{0};
  for (const std::string& line : ReportLines(report)) {
    if (line.rfind(reports::testing::kFormFeedCodes, 0) == 0) lengths.push_back(0);
    ++lengths.back();
  }
  return lengths;
}

class ClilistRun : public ::testing::Test {
 protected:
  void SetUp() override {
    suite_testing::MakeDataFiles(kit_.data(),
                                 {"CLIENT", "EMPLOYEE", "XQDEPT", "BILLCAT", "PBRATES", "PBTAX", "ARCLFIN"});
    suite_testing::InsertRecords(kit_.data(), "EMPLOYEE",
                                 {Record(EmployeeRecord::kLength, {{1, "001"}, {4, "ALICE MORGAN"}})});
    // Tax B has no name and takes no slot: C's tax is the second.
    suite_testing::InsertRecords(kit_.data(), "PBTAX",
                                 {Record(TaxRecord::kLength, {{1, "A"}, {2, "STATE SALES TAX"}}),
                                  Record(TaxRecord::kLength, {{1, "B"}}),
                                  Record(TaxRecord::kLength, {{1, "C"}, {2, "CITY SALES TAX"}})});
    suite_testing::InsertRecords(kit_.data(), "BILLCAT",
                                 {Record(BillingCategoryRecord::kLength, {{1, "100"}, {4, "CREATIVE TIME"}})});
  }
  void BranchData() {
    suite_testing::InsertRecords(kit_.data(), "CLIENT", BranchClients());
    std::vector<std::string> rates = EveryKindOfRate("ACME");
    rates.push_back(Rate("3", "BAKR", "", "", "100", ""));
    rates.push_back(Rate("1", "CITY", "", "001", "", ""));
    suite_testing::InsertRecords(kit_.data(), "PBRATES", rates);
    suite_testing::InsertRecords(kit_.data(), "ARCLFIN",
                                 {Finance("ACME", "Y", " 1.50", " 30", " 5.00", " 100.00"),
                                  Finance("BAKR", "N", "2.00", "30", "2.50", "50.00")});
  }
  frame::ChainArea Chain(const std::string& answers, bool ar = true) {
    frame::ChainArea chain = kit_.Chain("CLILIST", answers);
    chain.ModuleFlags[frame::kModuleAR] = ar ? 1 : 0;
    return chain;
  }
  RunOutcome Run(const frame::ChainArea& chain, const std::string& keys = "") {
    return kit_.Run("clilist", chain, keys);
  }
  // The report of a run: the report file for the screen, else the printout.
  std::string Report(const frame::ChainArea& chain) {
    return chain.ReportAnswers.size() > 22 && chain.ReportAnswers[22] == 'S' ? kit_.ReportFile() : kit_.Printed();
  }
  // The station's own sorted key file, as RPTOPTS names it.
  std::string SortedKeyFile() const {
    fs::create_directories(kit_.data() + "/STATIONS/" + reports::testing::kStation);
    return kit_.data() + "/" + kSortOutputFile;
  }
  static inline const std::string kSortOutputFile = std::string("STATIONS/") + reports::testing::kStation + "/SORTKEY.DEM";
  ListRunKit kit_;
};

TEST_F(ClilistRun, CompleteBlockOfEveryBranchWithTheTaxLegend) {
  BranchData();
  const RunOutcome out = Run(Chain(Answers("CCYY")));
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReportText(kit_.ReportFile()), Golden("lists/clilist/client_list_full.golden"));
  EXPECT_EQ(kit_.Relayed(), "rptview StartMode=2\n");
  EXPECT_EQ(out.chain.ScreenTitle, "Print Client List");
  EXPECT_EQ(out.chain.NextProgram, "RPTOPTS");
  EXPECT_EQ(out.chain.ReportAnswers, kMark + Answers("CCYY"));  // marked: back from a run
}

TEST_F(ClilistRun, ShortListOneLineAClient) {
  BranchData();
  ASSERT_EQ(Run(Chain(Answers("AC"))).exit_status, 0);
  EXPECT_EQ(ReportText(kit_.ReportFile()), Golden("lists/clilist/client_list_short.golden"));
}

// Six blocks of 18 lines on pages of 57 (60 less the legend's line and the
// two above it): the third and the sixth are broken by a page end and go on
// under "(Continued)" with their first two lines again, counted, so that the
// second page, filled to its end, holds no more than its length.
TEST_F(ClilistRun, ABlockBrokenByAPageEndGoesOnUnderContinued) {
  std::vector<std::string> clients, rates;
  for (int i = 1; i <= 6; ++i) {
    const std::string code = "C00" + std::to_string(i);
    clients.push_back(Client(code, "CLIENT " + std::to_string(i),
                             {{37, "1 ROAD"}, {101, "TOWN"}, {131, "ANNA"}, {156, "001"}, {159, "B"}, {172, "1"},
                              {177, "Y"}, {222, "NET 30"}, {262, "Y"}}));
    for (const std::string& r : EveryKindOfRate(code)) rates.push_back(r);
  }
  suite_testing::InsertRecords(kit_.data(), "CLIENT", clients);
  suite_testing::InsertRecords(kit_.data(), "PBRATES", rates);
  ASSERT_EQ(Run(Chain(Answers("CCYY"))).exit_status, 0);
  const std::string report = kit_.ReportFile();
  EXPECT_EQ(ReportText(report), Golden("lists/clilist/client_list_page_break.golden"));
  for (const int length : PageLengths(report)) EXPECT_LE(length, 60);
}

TEST_F(ClilistRun, SortedOrderReadsTheClientsByTheSortedKeyFile) {
  BranchData();
  // The record numbers in sorted order: DELT, BAKR, ACME, CITY (records 4,
  // 2, 1, 3 of the CLIENT file), then the end record; keys of 4 bytes.
  std::string keys;
  for (const int n : {4, 2, 1, 3, 0}) keys += std::string{static_cast<char>(n), '\0'} + "KEY ";
  suite_testing::WriteFile(SortedKeyFile(), keys);
  frame::ChainArea chain = Chain(Answers("AN"));
  chain.SortDataFile = "CLIENT.DAT";
  chain.SortRecordLength = ClientRecord::kLength;
  chain.SortOutputFile = kSortOutputFile;
  chain.SortKeyLengths[0] = 4;
  ASSERT_EQ(Run(chain).exit_status, 0);
  EXPECT_EQ(ReportText(kit_.ReportFile()), Golden("lists/clilist/client_list_sorted.golden"));
  EXPECT_TRUE(fs::exists(SortedKeyFile()));  // a screen run keeps it for the next run
}

TEST_F(ClilistRun, RatesNoticeInPlaceOfTheRatesAndNoFinanceLineWithoutTheArModule) {
  BranchData();
  ASSERT_EQ(Run(Chain(Answers("CCNN"), /*ar=*/false)).exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  const std::string notice = std::string(46, ' ') + "Special client rates exist.";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), notice), 3);  // ACME, BAKR and CITY: once each
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("charged out at"), std::string::npos) << line;
    EXPECT_EQ(line.find("balance before charge."), std::string::npos) << line;
  }
}

TEST_F(ClilistRun, ACodeRangeSelectsItsClients) {
  BranchData();
  ASSERT_EQ(Run(Chain(Answers("AC", "BAKR"))).exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], std::string(54, ' ') + "Clients BAKR thru BAKR");
  EXPECT_EQ(lines[8].substr(30, 40), "BAKR      BAKER FAMILY BAKERIES         ");
}

TEST_F(ClilistRun, AListFileThatDoesNotOpenIsSaidSo) {
  fs::remove(kit_.data() + "/CLIENT.DAT");
  const RunOutcome out = Run(Chain(Answers("CCYY")));
  EXPECT_EQ(out.exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "***** THE CLIENT FILE COULD NOT BE OPENED (STATUS 12) *****");
  EXPECT_EQ(lines.back(), "<END><FF>");
  EXPECT_EQ(kit_.Relayed(), "rptview StartMode=2\n");
}

TEST_F(ClilistRun, NoClientsGiveTheNoRecordsLine) {
  ASSERT_EQ(Run(Chain(Answers("AC"))).exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8], "***** THERE ARE NO RECORDS TO PRINT *****");
}

// The next program, and what the run leaves of the report options.
struct NextCase {
  const char* what;
  std::string answers;
  std::string keys;
  const char* relayed;
  bool answers_reset;  // else kept, marked or not
  bool marked;
  bool sorted_keys_kept;
};

class ClilistNext : public ClilistRun, public ::testing::WithParamInterface<NextCase> {};

TEST_P(ClilistNext, ProgramAndOptions) {
  const NextCase& c = GetParam();
  BranchData();
  suite_testing::WriteFile(SortedKeyFile(), std::string(6, '\0'));
  const RunOutcome out = Run(Chain(c.answers), c.keys);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(kit_.Relayed(), c.relayed);
  if (c.answers_reset) {
    EXPECT_EQ(out.chain.ReportAnswers, "");
    EXPECT_EQ(out.chain.SortOutputFile, "");
  } else {
    EXPECT_EQ(out.chain.ReportAnswers, (c.marked ? kMark : "") + c.answers);
  }
  EXPECT_EQ(fs::exists(SortedKeyFile()), c.sorted_keys_kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ClilistNext,
    ::testing::Values(
        NextCase{"printed_without_a_range", Answers("AC", "", 'L'), "", "suitemenu StartMode=2\n", true, false, false},
        NextCase{"printed_with_a_range", Answers("AC", "A", 'L'), "", "rptopts StartMode=2\n", false, true, true},
        NextCase{"screen", Answers("AC"), "", "rptview StartMode=2\n", false, true, true},
        NextCase{"stopped_by_the_operator", Answers("AC"), "<Esc>", "rptopts StartMode=2\n", false, false, true}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return std::string(info.param.what); });

TEST_F(ClilistRun, AFailedSortBeforeTheRunPrintsNothingAndResetsTheOptions) {
  BranchData();
  suite_testing::WriteFile(SortedKeyFile(), "partial");
  frame::ChainArea chain = Chain(Answers("CNYY"));
  chain.RunStatus = 1;
  const RunOutcome out = Run(chain);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(kit_.ReportFile().empty());
  EXPECT_TRUE(kit_.Printed().empty());
  EXPECT_FALSE(fs::exists(SortedKeyFile()));
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  EXPECT_EQ(out.chain.ReportAnswers, "");
}

TEST_F(ClilistRun, EscDuringTheRunEndsWithTheTerminatedNote) {
  BranchData();
  const RunOutcome out = Run(Chain(Answers("AC")), "<Wait 1><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8].substr(30, 4), "ACME");
  EXPECT_EQ(lines.back(), "*****  PRINTING TERMINATED BY THE OPERATOR *****<END><FF>");
}

}  // namespace
}  // namespace lists::clilist
