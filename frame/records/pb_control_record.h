// The PBCONTRL record: the production-billing control record (the file's
// first record).
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_PB_CONTROL_FIELDS(X)        \
  X(kept_1,              1,  1)           \
  X(kept_35,            35, 45)           \
  X(kept_80,            80, 50)           \
  X(kept_130,          130, 67)           \
  X(kept_197,          197, 25)           \
  X(period_month,      222,  2)           \
  X(period_year,       224,  4)           \
  X(kept_228,          228,  4)           \
  X(kept_232,          232,  5)           \
  X(kept_237,          237,  8)           \
  X(standard_hours,    245,  4)           \
  X(kept_249,          249,  7)           \
  X(kept_256,          256,  7)           \
  X(kept_263,          263,  7)           \
  X(kept_270,          270, 50)           \
  X(kept_320,          320, 45)           \
  X(kept_365,          365,  1)           \
  X(kept_366,          366,  2)           \
  X(kept_468,          468,  7)           \
  X(kept_475,          475,  7)           \
  X(kept_482,          482,  3)           \
  X(kept_485,          485,  3)           \
  X(kept_488,          488,  3)           \
  X(kept_491,          491,  2)           \
  X(kept_493,          493,  2)           \
  X(kept_495,          495,  2)
// clang-format on

class PbControlRecord : public RecordView {
 public:
  // The last entry, kept_495, takes positions 495 and 496.
  static constexpr int kLength = 496;
  // Eleven numbers of 3 bytes fill positions 2 to 34, exactly the space between kept_1 and
  // kept_35.
  static constexpr int kBillingTypes = 11;
  using RecordView::RecordView;
  // kFields leaves out the two indexed groups, at 2 to 34 and 368 to 467, so code that walks the
  // table does not see those bytes.
  SUITE_RECORD_FIELDS(SUITE_PB_CONTROL_FIELDS)

  // The billing-category number of billing type i, 1 to 11.
  static constexpr Field category_number_field(int i) { return {2 + 3 * (i - 1), 3}; }
  // Type 11 is read from 2 + 3 * 10 = 32 to 34. The index is unchecked, and 12 would read from
  // kept_35.
  std::string category_number(int i) const { return get(category_number_field(i)); }
  // The value is left-justified: "7" is stored as 7 and two blanks, so a number with leading zeros
  // has to be passed at its full three digits.
  void set_category_number(int i, std::string_view v) const { set(category_number_field(i), v); }
  // Kept block i, 1 to 5.
  static constexpr Field kept_368_field(int i) { return {368 + 20 * (i - 1), 20}; }
};

}  // namespace frame::records
