// The BILLCAT record: a billing category. A fixed part of 85 characters and,
// from position 86, three overlays of the same bytes (rates, single, markup);
// the category type says which holds the data. Key: category number.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_BILLING_CATEGORY_FIELDS(X)          \
  X(category_number,           1,  3)             \
  X(description,               4, 25)             \
  X(traffic_department,       29,  3)             \
  X(prc_code,                 32,  3)             \
  X(kept_35,                  35,  3)             \
  X(credit_gl_number,         38,  7)             \
  X(kept_45,                  45,  1)             \
  X(kept_46,                  46,  1)             \
  X(accrual_percent,          47,  3)             \
  X(accrual_gl_number,        50,  7)             \
  X(tax_flags,                57, 18)             \
  X(kept_75,                  75,  2)             \
  X(kept_77,                  77,  2)             \
  X(kept_79,                  79,  2)             \
  X(kept_81,                  81,  2)             \
  X(kept_83,                  83,  2)             \
  X(category_type,            85,  1)             \
  X(rate1,                    86,  6)             \
  X(rate2,                    92,  6)             \
  X(rate3,                    98,  6)             \
  X(single_value,             86,  7)             \
  X(markup_percent,           86,  6)             \
  X(markup_prc_code,          92,  3)             \
  X(markup_credit_gl_number,  95,  7)             \
  X(markup_accrual_percent,  102,  3)             \
  X(markup_accrual_gl_number, 105, 7)             \
  X(markup_kept_112,         112,  7)             \
  X(markup_tax_flags,        119, 18)
// clang-format on

class BillingCategoryRecord : public RecordView {
 public:
  static constexpr int kLength = 136;  // the fixed part and the longest overlay
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_BILLING_CATEGORY_FIELDS)

  static constexpr Field tax_flag_field(int i) { return {57 + (i - 1), 1}; }
};

}  // namespace frame::records
