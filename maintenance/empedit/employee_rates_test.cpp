/*
 * Checks the hours and rate rules on plain record strings, without a screen or a data file.
 * Employee builds a record from field texts, the tests bind it to an EmployeeRecord and derive,
 * and FieldText reads the outcome back. The table test replays whole edits as a list of accepted
 * fields, sharing one RateEdit among the steps, because what the charge step leaves there decides
 * what a later cost step does.
 */
#include "maintenance/empedit/employee_rates.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace maintenance::empedit {
namespace {

using frame::records::EmployeeRecord;

// An EMPLOYEE record with the given screen fields (texts as the screen
// holds them, right-justified by the caller where it matters).
std::string Employee(const std::map<int, std::string>& fields) {
  // Every field not given stays blank, which is what lets the derivations fill it.
  std::string r(EmployeeRecord::kLength, ' ');
  for (const auto& [field, text] : fields) frame::records::SetField(r, EmployeeFieldPlace(field), text);
  return r;
}

std::string FieldText(const std::string& record, int field) {
  // Trimmed, so expected texts need no padding and a blank field reads as ""; the padding itself
  // is checked in AmountsAreRightJustifiedMoneyText.
  return platform::text::Trim(frame::records::GetField(record, EmployeeFieldPlace(field)));
}

TEST(WorkingHours, StandardHoursBelowOneCountAs1620) {
  // The value 1 is the lowest that counts as given; "nan" is read as 0 and so falls below it like
  // the blanks.
  const std::pair<const char*, double> cases[] = {
      {"", 1620}, {"    ", 1620}, {"   0", 1620}, {"0.5", 1620}, {"-40", 1620}, {"nan", 1620},
      {"1800", 1800}, {"   1", 1}, {"2080", 2080}};
  for (const auto& [text, hours] : cases) EXPECT_EQ(StandardHoursFromControl(text), hours) << '"' << text << '"';
}

TEST(WorkingHours, AcceptedHoursFieldSetsTheHoursAndZeroCountsAs1620) {
  // Starts at 0, a value neither call can leave, so both expected results must come from the
  // derivation.
  double hours = 0;
  RateEdit edit;
  std::string r = Employee({{kHoursField, "1800"}});
  DeriveEmployeeRates(EmployeeRecord(r), kHoursField, hours, edit);
  EXPECT_EQ(hours, 1800);
  // The hours stand at 1800 here, so 1620 shows that a zero field resets them instead of leaving
  // the previous value.
  frame::records::SetField(r, EmployeeFieldPlace(kHoursField), "   0");
  DeriveEmployeeRates(EmployeeRecord(r), kHoursField, hours, edit);
  EXPECT_EQ(hours, 1620);
  EXPECT_EQ(FieldText(r, kHoursField), "0");  // the field keeps what was typed
}

// One field accepted during an edit; `typed` (when given) is what the
// operator typed into it first.
struct Step {
  int field;
  const char* typed = nullptr;
};

struct Case {
  const char* name;
  std::map<int, std::string> before;  // the record as the edit began
  std::vector<Step> steps;            // the fields accepted, in this order, in one edit
  double hours;
  // Fields not listed here are not checked.
  std::map<int, std::string> after;  // the fields expected after ("" = blank)
  bool refused;
};

TEST(DeriveEmployeeRates, Table) {
  // The refusals follow from the width of 6. Pay of 2000000.00 over 1620 hours is about 1234.57,
  // seven characters. With rate 1 at 999.99 and 600.00, both derived charges and the rate-3 cost
  // of 1200.00 are refused, while the rate-2 cost of 900.00 is stored: each amount is judged
  // alone. Pay of 1000.00 over -5 hours is -200, refused for its sign. In "stored costs stay" the
  // rate-3 cost remains blank because its charge is already filled.
  const Case cases[] = {
      {"pay gives the rate-1 cost", {{kPayField, "1620.00"}}, {{kPayField}}, 1620, {{kRate1CostField, "1.00"}}, false},
      {"half the hours' pay", {{kPayField, "810.00"}}, {{kPayField}}, 1620, {{kRate1CostField, "0.50"}}, false},
      {"pay with other hours", {{kPayField, "18000.00"}}, {{kPayField}}, 1800, {{kRate1CostField, "10.00"}}, false},
      {"a rate-1 cost entered is not recomputed",
       {{kPayField, "9999.00"}, {kRate1CostField, "  7.00"}}, {{kPayField}}, 1620, {{kRate1CostField, "7.00"}}, false},
      {"blank pay derives nothing", {}, {{kPayField}}, 1620, {{kRate1CostField, ""}}, false},
      {"rates 2 and 3 from rate 1",
       {{kRate1ChargeField, " 40.00"}, {kRate1CostField, " 20.00"}}, {{kRate1ChargeField}}, 1620,
       {{kRate2ChargeField, "60.00"}, {kRate2CostField, "30.00"}, {kRate3ChargeField, "80.00"}, {kRate3CostField, "40.00"}},
       false},
      {"a rate-2 charge entered keeps rate 2",
       {{kRate1ChargeField, " 40.00"}, {kRate1CostField, " 20.00"}, {kRate2ChargeField, " 55.00"},
        {kRate2CostField, " 22.00"}},
       {{kRate1ChargeField}}, 1620,
       {{kRate2ChargeField, "55.00"}, {kRate2CostField, "22.00"}, {kRate3ChargeField, "80.00"}, {kRate3CostField, "40.00"}},
       false},
      {"a cost filled is overwritten when its charge was blank",
       {{kRate1ChargeField, " 40.00"}, {kRate1CostField, " 20.00"}, {kRate3CostField, " 99.00"}}, {{kRate1ChargeField}},
       1620, {{kRate3ChargeField, "80.00"}, {kRate3CostField, "40.00"}}, false},
      {"a blank rate-1 charge gives charges of 0.00", {{kRate1CostField, " 20.00"}}, {{kRate1ChargeField}}, 1620,
       {{kRate2ChargeField, "0.00"}, {kRate2CostField, "30.00"}, {kRate3ChargeField, "0.00"}, {kRate3CostField, "40.00"}},
       false},
      {"a blank rate-1 cost gives costs of 0.00", {{kRate1ChargeField, " 40.00"}}, {{kRate1ChargeField}}, 1620,
       {{kRate2ChargeField, "60.00"}, {kRate2CostField, "0.00"}, {kRate3ChargeField, "80.00"}, {kRate3CostField, "0.00"}},
       false},
      // The rate-1 cost is typed after the charge: the costs the charge step
      // took from its blank follow it, and follow a correction of it.
      {"costs from a blank rate-1 cost follow the cost typed next",
       {{kRate1ChargeField, " 40.00"}}, {{kRate1ChargeField}, {kRate1CostField, " 20.00"}}, 1620,
       {{kRate2ChargeField, "60.00"}, {kRate2CostField, "30.00"}, {kRate3ChargeField, "80.00"}, {kRate3CostField, "40.00"}},
       false},
      {"and a correction of it",
       {{kRate1ChargeField, " 40.00"}},
       {{kRate1ChargeField}, {kRate1CostField, " 20.00"}, {kRate1CostField, " 25.00"}}, 1620,
       {{kRate2CostField, "37.50"}, {kRate3CostField, "50.00"}}, false},
      {"a cost typed over the derived one stays",
       {{kRate1ChargeField, " 40.00"}}, {{kRate1ChargeField}, {kRate2CostField, " 12.00"}, {kRate1CostField, " 20.00"}},
       1620, {{kRate2CostField, "12.00"}, {kRate3CostField, "40.00"}}, false},
      // Stored costs never follow a changed rate-1 cost.
      {"stored costs stay",
       {{kRate1ChargeField, " 40.00"}, {kRate1CostField, " 20.00"}, {kRate2ChargeField, " 60.00"},
        {kRate2CostField, " 30.00"}, {kRate3ChargeField, " 80.00"}},
       {{kRate1ChargeField}, {kRate1CostField, " 25.00"}}, 1620,
       {{kRate2CostField, "30.00"}, {kRate3CostField, ""}}, false},
      {"costs derived from a rate-1 cost stay when it changes",
       {{kRate1ChargeField, " 40.00"}, {kRate1CostField, " 20.00"}},
       {{kRate1ChargeField}, {kRate1CostField, " 25.00"}}, 1620,
       {{kRate2CostField, "30.00"}, {kRate3CostField, "40.00"}}, false},
      // Amounts that would not fit the 6 characters (0 to 999.99) are not stored.
      {"pay too high for a rate", {{kPayField, "2000000.00"}}, {{kPayField}}, 1620, {{kRate1CostField, ""}}, true},
      {"rate 1 at the top",
       {{kRate1ChargeField, "999.99"}, {kRate1CostField, "600.00"}}, {{kRate1ChargeField}}, 1620,
       {{kRate2ChargeField, ""}, {kRate2CostField, "900.00"}, {kRate3ChargeField, ""}, {kRate3CostField, ""}}, true},
      {"negative hours give no cost", {{kPayField, "1000.00"}}, {{kPayField}}, -5, {{kRate1CostField, ""}}, true},
      {"just fits", {{kRate1ChargeField, "499.99"}}, {{kRate1ChargeField}}, 1620, {{kRate3ChargeField, "999.98"}},
       false},
  };
  for (const Case& c : cases) {
    std::string r = Employee(c.before);
    double hours = c.hours;
    // New for each case but kept across its steps, as one edit needs: in "and a correction of it"
    // the rate-2 cost goes from 0.00 to 30.00 and then to 37.50, each time recognised by the text
    // the step before remembered.
    RateEdit edit;
    bool refused = false;
    for (const Step& step : c.steps) {
      // The typed text must be in the record before the derivation runs, since that reads the
      // record and not the step. A step without typed text accepts the field as it stands.
      if (step.typed) frame::records::SetField(r, EmployeeFieldPlace(step.field), step.typed);
      const RateDerivation d = DeriveEmployeeRates(EmployeeRecord(r), step.field, hours, edit);
      // Gathered over all steps, so a refusal in an early step still counts after a later one
      // succeeds.
      refused = refused || d.amount_refused;
      // A field reported as written must hold text; even a zero amount is written as 0.00.
      for (int f : d.changed) EXPECT_NE(FieldText(r, f), "") << c.name;
    }
    // Compared only after the last step, so the values in between are not checked.
    for (const auto& [field, text] : c.after) EXPECT_EQ(FieldText(r, field), text) << c.name << ", field " << field;
    EXPECT_EQ(refused, c.refused) << c.name;
    // No case accepts the hours field, so the hours must come out as they went in, even the -5.
    EXPECT_EQ(hours, c.hours) << c.name;  // only the hours field moves the hours
  }
}

TEST(DeriveEmployeeRates, AmountsAreRightJustifiedMoneyText) {
  std::string r = Employee({{kPayField, "1000.00"}});
  double hours = 1620;
  RateEdit edit;
  const RateDerivation d = DeriveEmployeeRates(EmployeeRecord(r), kPayField, hours, edit);
  // One entry, the rate-1 cost: the pay step does not go on to rates 2 and 3.
  EXPECT_EQ(d.changed, std::vector<int>{kRate1CostField});
  // Read without trimming, so the two leading blanks that fill the 6 characters are part of the
  // check.
  EXPECT_EQ(frame::records::GetField(r, EmployeeFieldPlace(kRate1CostField)), "  0.62");  // 0.617... rounded to the cent
}

TEST(RateText, KeepsToTheSixCharacters) {
  std::string t;
  EXPECT_TRUE(RateText(999.99, t));
  EXPECT_EQ(t, "999.99");
  EXPECT_TRUE(RateText(0, t));
  EXPECT_EQ(t, "  0.00");
  // 1000.00 takes seven characters, one too many, whereas -0.01 is short enough to fit and is
  // refused for its sign alone.
  EXPECT_FALSE(RateText(1000, t));
  EXPECT_FALSE(RateText(-0.01, t));
}

}  // namespace
}  // namespace maintenance::empedit
