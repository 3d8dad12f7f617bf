// The PBTAX record: one tax of the tax table; up to 18 are used, in file
// order. A record with a blank name takes no tax slot.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_TAX_FIELDS(X)     \
  X(tax_code,    1,  1)         \
  X(tax_name,    2, 25)         \
  X(kept_27,    27,  7)         \
  X(kept_34,    34,  6)         \
  X(kept_40,    40, 18)
// clang-format on

class TaxRecord : public RecordView {
 public:
  static constexpr int kLength = 57;
  static constexpr int kMaxTaxes = 18;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_TAX_FIELDS)
};

}  // namespace frame::records
