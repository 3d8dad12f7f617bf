// EMPEDIT run as a program: headless, with a key script on a small data
// directory.
#include <gtest/gtest.h>

#include "frame/records/employee_record.h"
#include "frame/records/pb_control_record.h"
#include "maintenance/test_kit/program_test_kit.h"
#include "platform/text/text.h"

namespace maintenance::empedit {
namespace {

namespace kit = maintenance::testing;
using frame::records::EmployeeRecord;

std::string Employee(const std::string& code, const std::string& name, const std::string& hours,
                     const std::string& pay = "") {
  std::string r(EmployeeRecord::kLength, ' ');
  EmployeeRecord e(r);
  e.set_employee_code(code);
  e.set_employee_name(name);
  e.set_hours_per_year(hours);
  e.set_annual_pay(pay);
  return r;
}

using platform::text::Trim;

class EmpeditRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::MakeDataDirectory(dir_.path());
    chain_ = kit::StartedChain(dir_.path());
  }
  // PBCONTRL with its standard hours, read because PB is installed.
  void StandardHours(const std::string& hours) {
    std::string r(frame::records::PbControlRecord::kLength, ' ');
    r[0] = '1';
    frame::records::PbControlRecord(r).set_standard_hours(hours);
    kit::InsertRecords(dir_.path(), "PBCONTRL", {r});
    chain_.ModuleFlags[0] = 1;
  }
  kit::RunOutcome Run(const std::string& keys) { return kit::RunHeadless("empedit", dir_.path(), chain_, keys); }
  std::vector<std::string> Employees() { return kit::ReadRecords(dir_.path(), "EMPLOYEE"); }

  kit::TempDir dir_;
  frame::ChainArea chain_;
};

struct AddCase {
  const char* name;
  const char* standard_hours;  // nullptr: PBCONTRL not used
  const char* hours_keys;      // typed into the hours field ("" keeps the default)
  const char* pay;
  const char* charge1;
  const char* cost1;  // "" leaves it as derived
  // Expected: hours, rate-1 cost, rate 2 charge / cost, rate 3 charge / cost.
  const char* hours;
  const char* costs[5];
  int beeps;
};

TEST(EmpeditAdd, DerivedRatesOfAnAddedEmployee) {
  const AddCase cases[] = {
      {"no control record: 1620 hours", nullptr, "", "1620", "40", "", "1620",
       {"1.00", "60.00", "1.50", "80.00", "2.00"}, 0},
      {"control record's hours", "1800", "", "18000", "40", "", "1800", {"10.00", "60.00", "15.00", "80.00", "20.00"}, 0},
      // A blank rate-1 charge gives charges of 0.00.
      {"control hours 0 count as 1620", "   0", "", "810", "", "", "1620", {"0.50", "0.00", "0.75", "0.00", "1.00"}, 0},
      {"hours typed as 0 cost as 1620", nullptr, "0", "1620", "", "", "0", {"1.00", "0.00", "1.50", "0.00", "2.00"}, 0},
      {"charge before the cost: costs follow the cost", nullptr, "", "", "40", "20", "1620",
       {"20.00", "60.00", "30.00", "80.00", "40.00"}, 0},
      {"pay too high for a rate cost", nullptr, "", "2000000", "", "", "1620", {"", "0.00", "0.00", "0.00", "0.00"}, 1},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::TempDir fresh;
    kit::MakeDataDirectory(fresh.path());
    frame::ChainArea chain = kit::StartedChain(fresh.path());
    if (c.standard_hours) {
      std::string r(frame::records::PbControlRecord::kLength, ' ');
      r[0] = '1';
      frame::records::PbControlRecord(r).set_standard_hours(c.standard_hours);
      kit::InsertRecords(fresh.path(), "PBCONTRL", {r});
      chain.ModuleFlags[0] = 1;
    }
    std::string keys = "<F1>7<Enter>SMITH<Enter>" + std::string(c.hours_keys) + "<Enter>" + c.pay + "<Enter>" +
                       c.charge1 + "<Enter>" + c.cost1 + "<Enter><Dump><F9><Esc><Esc>";
    const kit::RunOutcome out = kit::RunHeadless("empedit", fresh.path(), chain, keys);
    ASSERT_EQ(out.exit_status, 0);
    const auto records = kit::ReadRecords(fresh.path(), "EMPLOYEE");
    ASSERT_EQ(records.size(), 1u);
    EmployeeRecord e(const_cast<std::string&>(records[0]));
    EXPECT_EQ(e.employee_code(), "007");
    EXPECT_EQ(Trim(e.hours_per_year()), c.hours);
    EXPECT_EQ(Trim(e.rate1_cost()), c.costs[0]);
    EXPECT_EQ(Trim(e.rate2_charge()), c.costs[1]);
    EXPECT_EQ(Trim(e.rate2_cost()), c.costs[2]);
    EXPECT_EQ(Trim(e.rate3_charge()), c.costs[3]);
    EXPECT_EQ(Trim(e.rate3_cost()), c.costs[4]);
    EXPECT_EQ(out.Beeps(), c.beeps);
    // The derived amounts were on the screen before the record was written.
    ASSERT_GE(out.screens.size(), 1u);
    EXPECT_EQ(Trim(kit::TextAt(out.Row(0, 15), 39, 6)), c.costs[0]);
    // The change stamp is the fixed clock's.
    EXPECT_EQ(e.changed_month() + e.changed_day() + e.changed_year() + e.changed_hour() + e.changed_minute(),
              "0307911020");
  }
}

TEST_F(EmpeditRun, HoursDefaultIsShownFromTheControlRecord) {
  StandardHours("2000");
  const kit::RunOutcome out = Run("<F1><Dump><Esc><Esc>");
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(out.Row(0, 8).substr(27, 4), "2000");
}

// A blank hours field in change mode gets the standard hours, never the
// hours of the employee changed before.
TEST_F(EmpeditRun, BlankHoursInChangeModeTakeTheStandardNotThePreviousEmployees) {
  kit::InsertRecords(dir_.path(), "EMPLOYEE", {Employee("001", "ADAMS", "2000"), Employee("002", "BAKER", "    ")});
  // Change 001 (its hours pass: 2000), then the next record 002: its pay
  // gives its rate-1 cost.
  const kit::RunOutcome out = Run("<F4>001<F9><F2><F9><F7><F2><Dump><Enter><Enter><Enter>3240<F9><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(out.Row(0, 8).substr(27, 4), "1620");
  const auto records = Employees();
  ASSERT_EQ(records.size(), 2u);
  EmployeeRecord baker(const_cast<std::string&>(records[1]));
  EXPECT_EQ(baker.employee_name().substr(0, 5), "BAKER");
  EXPECT_EQ(Trim(baker.hours_per_year()), "1620");
  EXPECT_EQ(Trim(baker.rate1_cost()), "2.00");  // 3240 / 1620, not / 2000
}

TEST_F(EmpeditRun, ChangedPayKeepsAnEnteredRate1Cost) {
  std::string r = Employee("001", "ADAMS", "1620", "   1620.00");
  EmployeeRecord(r).set_rate1_cost("  5.00");
  kit::InsertRecords(dir_.path(), "EMPLOYEE", {r});
  const kit::RunOutcome out = Run("<F4>001<F9><F2><Enter><Enter><Enter>9999<F9><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  const auto records = Employees();
  ASSERT_EQ(records.size(), 1u);
  EmployeeRecord e(const_cast<std::string&>(records[0]));
  EXPECT_EQ(Trim(e.annual_pay()), "9999.00");
  EXPECT_EQ(Trim(e.rate1_cost()), "5.00");
}

// A rate already entered stays as it is, whatever rate 1 becomes: a new
// rate-1 cost leaves the stored costs of rates 2 and 3.
TEST_F(EmpeditRun, ChangedRate1CostKeepsTheStoredCosts) {
  std::string r = Employee("001", "ADAMS", "1620", "   1620.00");
  const EmployeeRecord e(r);
  e.set_rate1_charge(" 40.00");
  e.set_rate1_cost(" 20.00");
  e.set_rate2_charge(" 60.00");
  e.set_rate2_cost(" 30.00");
  e.set_rate3_charge(" 80.00");
  e.set_rate3_cost(" 40.00");
  kit::InsertRecords(dir_.path(), "EMPLOYEE", {r});
  const kit::RunOutcome out = Run("<F4>001<F9><F2><Enter><Enter><Enter><Enter><Enter>25<Enter><F9><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  const auto records = Employees();
  ASSERT_EQ(records.size(), 1u);
  EmployeeRecord after(const_cast<std::string&>(records[0]));
  EXPECT_EQ(Trim(after.rate1_cost()), "25.00");
  EXPECT_EQ(Trim(after.rate2_cost()), "30.00");
  EXPECT_EQ(Trim(after.rate3_cost()), "40.00");
}

TEST_F(EmpeditRun, HelpComesFromTheProgramsHelpFile) {
  // The field's hint while it is edited, its help on "?", the general help.
  const kit::RunOutcome out = Run("<F1><Dump>?<Dump>x<Esc>?<Dump>x<Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 3u);
  EXPECT_NE(out.Row(0, 25).find("The employee's code"), std::string::npos) << out.Row(0, 25);
  auto shown = [&](size_t screen, const std::string& text) {
    for (const auto& line : out.screens.at(screen).text)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown(1, "Each employee has a code of its own."));
  EXPECT_TRUE(shown(2, "EMPEDIT keeps the employee file"));
}

TEST(EmpeditWithoutFiles, SaysTheEmployeeFileCannotBeOpenedAndEnds) {
  kit::TempDir dir;
  const kit::RunOutcome out = kit::RunHeadless("empedit", dir.path(), kit::StartedChain(dir.path()), "<Dump>x");
  EXPECT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_NE(out.Row(0, 25).find("The EMPLOYEE file cannot be opened"), std::string::npos) << out.Row(0, 25);
}

}  // namespace
}  // namespace maintenance::empedit
