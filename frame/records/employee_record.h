// The EMPLOYEE record. Key: employee code; "000" stands for "not assigned".
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_EMPLOYEE_FIELDS(X)                 \
  X(employee_code,        1,  3)                 \
  X(employee_name,        4, 25)                 \
  X(annual_pay,          29, 10)                 \
  X(rate1_charge,        39,  6)                 \
  X(rate1_cost,          45,  6)                 \
  X(rate2_charge,        51,  6)                 \
  X(rate2_cost,          57,  6)                 \
  X(rate3_charge,        63,  6)                 \
  X(rate3_cost,          69,  6)                 \
  X(changed_month,       75,  2)                 \
  X(changed_day,         77,  2)                 \
  X(changed_year,        79,  2)                 \
  X(changed_hour,        81,  2)                 \
  X(changed_minute,      83,  2)                 \
  X(hours_per_year,      85,  4)
// clang-format on

class EmployeeRecord : public RecordView {
 public:
  static constexpr int kLength = 88;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_EMPLOYEE_FIELDS)

  // Billing rate r (1 to 3): hourly charge and hourly cost.
  static constexpr Field rate_charge_field(int r) { return {39 + 12 * (r - 1), 6}; }
  static constexpr Field rate_cost_field(int r) { return {45 + 12 * (r - 1), 6}; }
};

}  // namespace frame::records
