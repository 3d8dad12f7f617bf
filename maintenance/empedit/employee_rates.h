// The employee program's own rules: the hours per year used to cost an
// employee, and the billing rates derived from the annual pay and from rate 1.
// They work on the EMPLOYEE record the screen fields are bound to, so they
// can be checked without a screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/records/employee_record.h"

namespace maintenance::empedit {

// Screen field numbers (the fields are bound to the record in this order).
inline constexpr int kCodeField = 1;
inline constexpr int kNameField = 2;
inline constexpr int kHoursField = 3;
inline constexpr int kPayField = 4;
inline constexpr int kRate1ChargeField = 5;
inline constexpr int kRate1CostField = 6;
inline constexpr int kRate2ChargeField = 7;
inline constexpr int kRate2CostField = 8;
inline constexpr int kRate3ChargeField = 9;
inline constexpr int kRate3CostField = 10;
inline constexpr int kFieldCount = 15;

// The record place of screen field 1..15.
frame::records::Field EmployeeFieldPlace(int field);

// Hours per year when nothing better is known.
inline constexpr double kDefaultHours = 1620;

// The standard hours of the production-billing control record: below 1
// (blank or missing included) counts as 1620.
double StandardHoursFromControl(std::string_view standard_hours_text);

// The hours an accepted hours field gives: its number, 0 counting as 1620.
double HoursFromField(std::string_view hours_text);

// What one derivation did.
struct RateDerivation {
  std::vector<int> changed;  // field numbers written, to be shown again
  // A derived amount fell outside the rate fields' 0 to 999.99 and was not
  // stored (the field it was meant for keeps its value).
  bool amount_refused = false;
};

// What the derivations of one edit of a record (an add or a change) left
// for later steps of the same edit: the rate-2 and rate-3 costs that the
// rate-1 charge step derived from a blank rate-1 cost, as written ("" when
// it did not). A new edit starts from an empty one.
struct RateEdit {
  std::string costs_from_blank[2];  // rate 2, rate 3
};

// Derives rates after `field` was accepted. working_hours is the run's
// hours per year; accepting the hours field sets it. A blank amount counts
// as 0.
//
//   hours (3)          working_hours := HoursFromField
//   pay (4)            rate-1 cost blank, pay given: cost := pay / hours
//   rate-1 charge (5)  for rates 2 and 3 whose charge is blank: charge :=
//                      rate-1 charge x 1.5 / x 2.0 and cost := rate-1 cost
//                      x 1.5 / x 2.0 (a cost already there is replaced)
//   rate-1 cost (6)    a rate-2 or rate-3 cost that this edit's rate-1
//                      charge step derived from a blank rate-1 cost, and
//                      that still holds what it derived, is derived again
//                      from the rate-1 cost. Every other cost, as stored or
//                      as typed, stays.
//
// Each amount is written as MoneyText, right-justified in its 6 characters.
RateDerivation DeriveEmployeeRates(frame::records::EmployeeRecord record, int field,
                                   double& working_hours, RateEdit& edit);

// The text of a derived amount for a 6-character rate field, or nothing
// when the amount is outside 0 to 999.99.
bool RateText(double amount, std::string& text);

}  // namespace maintenance::empedit
