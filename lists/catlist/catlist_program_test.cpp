// CATLIST run as a program on a small data directory, headless, started
// with the answers RPTOPTS hands over; its reports read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frame/records/billing_category_record.h"
#include "frame/records/pb_control_record.h"
#include "frame/records/tax_record.h"
#include "reports/print_run_testing.h"
#include "testing/data_files.h"

namespace lists::catlist {
namespace {

using frame::records::BillingCategoryRecord;
using reports::testing::ListRunKit;
using reports::testing::ReportLines;
using reports::testing::ReportText;
using suite_testing::Record;
using suite_testing::RunOutcome;

constexpr const char* kTerminatedNote = "*****  PRINTING TERMINATED BY THE OPERATOR *****";

std::string Category(const std::string& number, const std::string& description, const std::string& type,
                     std::map<int, std::string> more = {}) {
  more[1] = number;
  more[4] = description;
  more[85] = type;
  return Record(BillingCategoryRecord::kLength, more);
}

std::string Flags(const std::string& letters) {
  std::string flags(18, 'N');
  for (char c : letters) flags[static_cast<std::size_t>(c - 'A')] = 'Y';
  return flags;
}

class CatlistRun : public ::testing::Test {
 protected:
  void SetUp() override {
    suite_testing::MakeDataFiles(kit_.data(), {"EMPLOYEE", "XQDEPT", "BILLCAT", "PBTAX", "PBCONTRL"});
  }
  // A category of every type (and one of no known type), each with the
  // fields its layout shows; the taxes of the job list's fixture; the
  // ranges of the control record.
  void GoldenData() {
    suite_testing::InsertRecords(
        kit_.data(), "BILLCAT",
        {Category("100", "CREATIVE TIME", "1",
                  {{29, "ART"},
                   {32, "P10"},
                   {38, "4000-01"},
                   {47, "10"},
                   {50, "2100-01"},
                   {57, Flags("AD")},
                   {86, "125.00"},
                   {92, " 95.5"},
                   {98, "X"}}),
         Category("200", "PRINTING", "2",
                  {{29, "PRD"},
                   {32, "P20"},
                   {38, "4000-02"},
                   {47, "  5"},
                   {50, "2100-02"},
                   {57, Flags("B")},
                   {86, "999.00"}}),
         Category("300", "MEDIA PLACEMENT", "3",
                  {{29, "MED"},
                   {32, "P30"},
                   {38, "4000-03"},
                   {47, "15"},
                   {50, "2100-03"},
                   {57, Flags("C")},
                   {86, "17.65"},
                   {92, "M01"},
                   {95, "4500-01"},
                   {102, "2"},
                   {105, "2500-01"},
                   {119, Flags("AE")}}),
         Category("400", "TRAVEL EXPENSE", "4",
                  {{29, "TRV"}, {32, "P40"}, {38, "4000-04"}, {47, "20"}, {57, Flags("")}}),
         Category("500", "POSTAGE", "5", {{32, "P50"}, {38, "4000-05"}, {57, Flags("R")}}),
         Category("700", "UNKNOWN KIND", "7", {{29, "XYZ"}, {32, "P70"}, {86, "1"}, {92, "2"}, {98, "3"}})});
    auto tax = [](const std::string& code, const std::string& name) {
      return Record(frame::records::TaxRecord::kLength, {{1, code}, {2, name}});
    };
    suite_testing::InsertRecords(kit_.data(), "PBTAX",
                                 {tax("A", "STATE SALES TAX"), tax("B", ""), tax("C", "CITY SALES TAX"),
                                  tax("D", "TRANSIT DISTRICT"), tax("E", "MEDIA TAX"), tax("F", "SERVICE TAX")});
    std::map<int, std::string> ranges;
    for (int i = 1; i <= 11; ++i) ranges[2 + 3 * (i - 1)] = std::to_string(100 + 10 * i);
    suite_testing::InsertRecords(kit_.data(), "PBCONTRL", {Record(frame::records::PbControlRecord::kLength, ranges)});
  }
  RunOutcome Run(const std::string& answers, char device, bool production_billing, const std::string& keys = "") {
    frame::ChainArea chain =
        kit_.Chain("CATLIST", answers + reports::testing::Answers(device, device == 'S' ? "" : "LASER"));
    chain.ModuleFlags[0] = production_billing ? 1 : 0;
    return kit_.Run("catlist", chain, keys);
  }
  ListRunKit kit_;
};

TEST_F(CatlistRun, LayoutsByTypeTheLegendAndTheRangeTable) {
  GoldenData();
  const RunOutcome out = Run("Y", 'S', true);
  ASSERT_EQ(out.exit_status, 0);
  const std::string actual = ReportText(kit_.ReportFile());
  if (const char* dir = std::getenv("CATLIST_ACTUAL_DIR"))
    std::ofstream(std::string(dir) + "/category_list.golden") << actual;
  EXPECT_EQ(actual, reports::testing::Golden("lists/catlist/category_list.golden"));
  EXPECT_EQ(kit_.Relayed(), "rptview StartMode=2\n");
  EXPECT_EQ(out.chain.NextProgram, "XQMMENU");            // the viewer then returns to the menu
  EXPECT_EQ(out.chain.ReportAnswers.substr(0, 2), "YS");  // neither cleared nor marked
}

// Without production billing or job tickets the control record is not
// read: the table has no numbers. An empty file prints no category and no
// no-records line.
TEST_F(CatlistRun, EmptyFileAndNoControlRecord) {
  const RunOutcome out = Run("N", 'L', false);
  ASSERT_EQ(out.exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.Printed());
  ASSERT_EQ(lines.size(), 9u + 1 + 7 + 12 + 1);
  EXPECT_EQ(lines[9], "<FF><END>");  // the table's page right under the category heading
  EXPECT_EQ(lines[17], "   Retainer billing" + std::string(39, ' ') + "    to     " + std::string(3, ' '));
  EXPECT_EQ(lines.back(), "<END><FF>");
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
}

// A category of type 3 takes two lines: at the last line of a page it
// starts the next one.
TEST_F(CatlistRun, TheSecondLineOfAMarkupCategoryCountsForThePage) {
  std::vector<std::string> records;
  for (int i = 1; i <= 51; ++i) records.push_back(Category(std::to_string(100 + i), "CATEGORY", "1"));
  records.push_back(Category("900", "WITH MARKUP", "3"));
  suite_testing::InsertRecords(kit_.data(), "BILLCAT", records);
  ASSERT_EQ(Run("N", 'S', false).exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_GT(lines.size(), 72u);
  EXPECT_EQ(lines[59].substr(0, 3), "151");  // line 60 of 62
  EXPECT_EQ(lines[60].substr(0, 4), "<FF>");
  EXPECT_EQ(lines[69].substr(0, 3), "900");
  EXPECT_EQ(lines[70].substr(10, 8), "(markup)");
}

TEST_F(CatlistRun, EscStopsTheCategoriesAndTheTableStillFollows) {
  GoldenData();
  const RunOutcome out = Run("N", 'S', true, "<Wait 1><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(lines[9].substr(0, 3), "100");
  EXPECT_EQ(lines[10], std::string(kTerminatedNote) + "<FF><END>");
  EXPECT_EQ(lines[18].substr(0, 19), "   Retainer billing");
  EXPECT_EQ(kit_.Relayed(), "rptopts StartMode=2\n");
}

// A file that does not open is reported, not printed as an empty list, and
// the printer still gets the end codes.
TEST_F(CatlistRun, AFileThatDoesNotOpenIsReportedAndThePrinterEnded) {
  std::filesystem::remove(kit_.data() + "/BILLCAT.DAT");
  std::filesystem::remove(kit_.data() + "/BILLCAT.IDX");
  const RunOutcome out = Run("N", 'L', true, "x");
  EXPECT_TRUE(out.Shown("Program error"));
  EXPECT_EQ(kit_.Printed(), "<END><FF>\r\n");
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
}

// For the screen the error exit leaves no report behind: nothing in the
// station's directory, and no viewer started.
TEST_F(CatlistRun, AFileThatDoesNotOpenLeavesNoReportFile) {
  std::filesystem::remove(kit_.data() + "/BILLCAT.DAT");
  std::filesystem::remove(kit_.data() + "/BILLCAT.IDX");
  const RunOutcome out = Run("N", 'S', true, "x");
  EXPECT_TRUE(out.Shown("Program error"));
  const std::filesystem::path station = std::filesystem::path(kit_.ReportFilePath()).parent_path();
  EXPECT_TRUE(!std::filesystem::exists(station) || std::filesystem::is_empty(station))
      << std::filesystem::directory_iterator(station)->path();
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
}

}  // namespace
}  // namespace lists::catlist
