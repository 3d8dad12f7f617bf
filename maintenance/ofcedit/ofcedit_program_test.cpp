// OFCEDIT run as a program: headless, with a key script on a small data
// directory.
#include <gtest/gtest.h>

#include "frame/records/office_record.h"
#include "maintenance/test_kit/program_test_kit.h"

namespace maintenance::ofcedit {
namespace {

namespace kit = maintenance::testing;
using frame::records::OfficeRecord;

std::string Office(const std::string& code, const std::string& name) {
  return kit::Record(OfficeRecord::kLength, {{1, code}, {5, name}});
}

class OfceditRun : public ::testing::Test {
 protected:
  void SetUp() override { kit::MakeDataDirectory(dir_.path()); }
  kit::RunOutcome Run(const std::string& keys) {
    return kit::RunHeadless("ofcedit", dir_.path(), kit::StartedChain(dir_.path()), keys);
  }
  std::vector<std::string> Offices() { return kit::ReadRecords(dir_.path(), "XQOFFICE"); }

  kit::TempDir dir_;
};

TEST_F(OfceditRun, AddsOfficesWithZeroFilledUpperCaseCodes) {
  const kit::RunOutcome out = Run("<F1>1<Enter>Head Office<Enter>b2<Enter>Branch<Enter><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  // Digits are zero-filled; a code with a letter stays as typed.
  EXPECT_EQ(Offices(), (std::vector<std::string>{Office("0001", "Head Office"), Office("B2  ", "Branch")}));
}

TEST_F(OfceditRun, RequiredNameAndDuplicateCodeAreRefused) {
  kit::InsertRecords(dir_.path(), "XQOFFICE", {Office("0001", "HEAD")});
  // A blank name is refused (beep, the field stays); code 0001 again is a
  // duplicate: the message waits for a key, then the record is edited again
  // and Esc gives it up.
  const kit::RunOutcome out = Run("<F1>1<Enter><Enter>COPY<Enter><Dump>x<Esc><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_NE(out.Row(0, 25).find("Record already exists.  Duplicates not allowed."), std::string::npos)
      << out.Row(0, 25);
  EXPECT_EQ(out.Beeps(), 2);  // the blank name and the duplicate
  EXPECT_EQ(Offices(), std::vector<std::string>{Office("0001", "HEAD")});
}

TEST_F(OfceditRun, FindsByAPartOfTheNameAndChangesIt) {
  kit::InsertRecords(dir_.path(), "XQOFFICE",
                     {Office("0001", "HEAD OFFICE"), Office("0002", "NORTH BRANCH"), Office("0003", "SOUTH")});
  // Search: no code, "branch" in the name; change the name found.
  const kit::RunOutcome out = Run("<F4><Enter>branch<F9><Dump><F2><Enter>North Branch Office<F9><Dump><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_EQ(kit::TextAt(out.Row(0, 7), 35, 4), "0002");
  EXPECT_EQ(kit::TextAt(out.Row(0, 9), 35, 30), "NORTH BRANCH                  ");
  EXPECT_EQ(kit::TextAt(out.Row(1, 9), 35, 30), "North Branch Office           ");  // shown after the update
  EXPECT_EQ(Offices(), (std::vector<std::string>{Office("0001", "HEAD OFFICE"), Office("0002", "North Branch Office"),
                                                 Office("0003", "SOUTH")}));
}

TEST_F(OfceditRun, ChangingTheCodeMovesTheRecord) {
  kit::InsertRecords(dir_.path(), "XQOFFICE", {Office("0001", "HEAD"), Office("0002", "NORTH")});
  const kit::RunOutcome out = Run("<F4>2<F9><F2>9<F9><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  EXPECT_EQ(Offices(), (std::vector<std::string>{Office("0001", "HEAD"), Office("0009", "NORTH")}));
}

TEST_F(OfceditRun, DeletesAfterYesAndKeepsAfterNo) {
  kit::InsertRecords(dir_.path(), "XQOFFICE", {Office("0001", "HEAD"), Office("0002", "NORTH")});
  // Office 0002: "N" keeps it; an answer other than Y or N is asked again;
  // then "Y" deletes it.
  const kit::RunOutcome out = Run("<F4>2<F9><F3>N<Enter><F3><Dump>Q<Enter>Y<Enter><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_NE(out.Row(0, 25).find("Should I delete this record? (Y/N)"), std::string::npos) << out.Row(0, 25);
  EXPECT_EQ(Offices(), std::vector<std::string>{Office("0001", "HEAD")});
}

TEST(OfceditWithoutFiles, SaysTheOfficeFileCannotBeOpenedAndEnds) {
  kit::TempDir dir;
  const kit::RunOutcome out = kit::RunHeadless("ofcedit", dir.path(), kit::StartedChain(dir.path()), "<Dump>x");
  EXPECT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_NE(out.Row(0, 25).find("The XQOFFICE file cannot be opened"), std::string::npos) << out.Row(0, 25);
}

}  // namespace
}  // namespace maintenance::ofcedit
