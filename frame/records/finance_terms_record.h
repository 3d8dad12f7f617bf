// The ARCLFIN record: a client's finance-charge terms. Key: client code.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_FINANCE_TERMS_FIELDS(X)      \
  X(client_code,        1, 4)              \
  X(compounded,         5, 1)              \
  X(rate,               6, 5)              \
  X(days,              11, 3)              \
  X(minimum_charge,    14, 5)              \
  X(minimum_balance,   19, 7)
// clang-format on

class FinanceTermsRecord : public RecordView {
 public:
  static constexpr int kLength = 25;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_FINANCE_TERMS_FIELDS)
};

}  // namespace frame::records
