/*
 * Works out the hours per year and the derived billing rates of one employee record.
 * DeriveEmployeeRates picks the step by the accepted field, reads amounts through Amount, and
 * writes results through StoreRate, which notes each written field and each refused amount. The
 * caller's RateEdit links two steps: the charge step remembers costs it took from a blank rate-1
 * cost, and the cost step uses that to find those it may redo.
 */
#include "maintenance/empedit/employee_rates.h"

#include <cmath>

#include "frame/number_text.h"
#include "platform/editing/field_checks.h"
#include "platform/text/text.h"

namespace maintenance::empedit {
namespace {

using frame::records::EmployeeRecord;
using frame::records::Field;

constexpr int kRateWidth = 6;
constexpr double kRateFactor[4] = {0, 1.0, 1.5, 2.0};  // by rate number

// A field's number; blank and anything that is not a finite number read 0.
double Amount(std::string_view text) {
  const double v = platform::editing::NumericValue(text);
  return std::isfinite(v) ? v : 0;
}

bool Blank(std::string_view text) { return frame::IsBlank(text) != 0; }

// Writes amount into the rate field `field` when it fits; notes the outcome.
bool StoreRate(EmployeeRecord& record, int field, double amount, RateDerivation& out) {
  // The text is made before the record is touched, so a refused amount leaves the field as it was
  // and out of `changed`.
  std::string text;
  if (!RateText(amount, text)) {
    out.amount_refused = true;
    return false;
  }
  record.set(EmployeeFieldPlace(field), text);
  out.changed.push_back(field);
  return true;
}

// Charges and costs alternate from field 5, so rate 3 has its charge in 5 + 2 * 2 = 9 and its cost
// in 10.
int ChargeField(int rate) { return kRate1ChargeField + 2 * (rate - 1); }
int CostField(int rate) { return kRate1CostField + 2 * (rate - 1); }
std::string Get(const EmployeeRecord& record, int field) { return record.get(EmployeeFieldPlace(field)); }

void DeriveFromRate1Charge(EmployeeRecord& record, RateEdit& edit, RateDerivation& out) {
  const std::string charge1 = Get(record, kRate1ChargeField);
  const std::string cost1 = Get(record, kRate1CostField);
  for (int rate = 2; rate <= 3; ++rate) {
    // The charge alone decides: once it is filled, accepting the rate-1 charge again leaves that
    // rate's charge and cost alone.
    if (!Blank(Get(record, ChargeField(rate)))) continue;
    StoreRate(record, ChargeField(rate), Amount(charge1) * kRateFactor[rate], out);
    // Cleared first, so a refused cost or one taken from a given rate-1 cost leaves no older text
    // behind to be followed.
    std::string& from_blank = edit.costs_from_blank[rate - 2];
    from_blank.clear();
    if (StoreRate(record, CostField(rate), Amount(cost1) * kRateFactor[rate], out) && Blank(cost1))
      from_blank = Get(record, CostField(rate));
  }
}

// The one later derivation: the costs the charge step took from a blank
// rate-1 cost follow the rate-1 cost once it is given.
void DeriveFromRate1Cost(EmployeeRecord& record, RateEdit& edit, RateDerivation& out) {
  const std::string cost1 = Get(record, kRate1CostField);
  for (int rate = 2; rate <= 3; ++rate) {
    std::string& from_blank = edit.costs_from_blank[rate - 2];
    // A remembered "  0.00" that is still in the field gives way to 30.00 for rate 2 when the
    // rate-1 cost becomes 20.00; a typed 12.00 no longer matches and stays.
    if (from_blank.empty() || Get(record, CostField(rate)) != from_blank) continue;
    // On refusal both the field and the remembered text keep their old value, so they still match
    // and a later, smaller rate-1 cost is followed.
    if (StoreRate(record, CostField(rate), Amount(cost1) * kRateFactor[rate], out))
      from_blank = Get(record, CostField(rate));
  }
}

}  // namespace

Field EmployeeFieldPlace(int field) {
  // The order must match the screen field numbers, which index it directly; entry 0 answers any
  // number out of range.
  static constexpr Field kPlaces[kFieldCount + 1] = {
      {1, 0},
      EmployeeRecord::employee_code_field,  EmployeeRecord::employee_name_field,
      EmployeeRecord::hours_per_year_field, EmployeeRecord::annual_pay_field,
      EmployeeRecord::rate1_charge_field,   EmployeeRecord::rate1_cost_field,
      EmployeeRecord::rate2_charge_field,   EmployeeRecord::rate2_cost_field,
      EmployeeRecord::rate3_charge_field,   EmployeeRecord::rate3_cost_field,
      EmployeeRecord::changed_month_field,  EmployeeRecord::changed_day_field,
      EmployeeRecord::changed_year_field,   EmployeeRecord::changed_hour_field,
      EmployeeRecord::changed_minute_field,
  };
  return field >= 1 && field <= kFieldCount ? kPlaces[field] : kPlaces[0];
}

double StandardHoursFromControl(std::string_view standard_hours_text) {
  const double v = Amount(standard_hours_text);
  return v >= 1 ? v : kDefaultHours;
}

double HoursFromField(std::string_view hours_text) {
  const double v = Amount(hours_text);
  // Only 0 is replaced here, so 0.5 or a negative number passes through, unlike in
  // StandardHoursFromControl.
  return v == 0 ? kDefaultHours : v;
}

bool RateText(double amount, std::string& text) {
  // Catches the infinity or NaN that dividing pay by zero hours gives.
  if (!std::isfinite(amount) || amount < 0) return false;
  const std::string money = frame::MoneyText(amount);
  if (money.size() > static_cast<size_t>(kRateWidth)) return false;
  text = std::string(kRateWidth - money.size(), ' ') + money;
  return true;
}

RateDerivation DeriveEmployeeRates(EmployeeRecord record, int field, double& working_hours,
                                   RateEdit& edit) {
  RateDerivation out;
  // The record is passed by value but writes reach the buffer it is bound to; without one there is
  // nothing to derive.
  if (!record.bound()) return out;
  switch (field) {
    case kHoursField:
      working_hours = HoursFromField(Get(record, kHoursField));
      break;
    case kPayField: {
      const std::string pay = Get(record, kPayField);
      // A pay of 0.00 is not blank and gives a cost of 0.00.
      if (Blank(Get(record, kRate1CostField)) && !Blank(pay))
        StoreRate(record, kRate1CostField, Amount(pay) / working_hours, out);
      break;
    }
    case kRate1ChargeField:
      DeriveFromRate1Charge(record, edit, out);
      break;
    case kRate1CostField:
      DeriveFromRate1Cost(record, edit, out);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace maintenance::empedit
