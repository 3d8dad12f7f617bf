// The PBRATES record: a client's special billing rate. Key: rate type,
// client code, job number (then employee and category).
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_CLIENT_RATE_FIELDS(X)        \
  X(rate_type,          1, 1)              \
  X(client_code,        2, 4)              \
  X(job_number,         6, 4)              \
  X(employee_code,     10, 3)              \
  X(category_number,   13, 3)              \
  X(markup_percent,    16, 6)              \
  X(rate1,             22, 6)              \
  X(rate2,             28, 6)              \
  X(rate3,             34, 6)              \
  X(kept_40,           40, 1)              \
  X(kept_41,           41, 2)              \
  X(kept_43,           43, 2)              \
  X(kept_45,           45, 2)              \
  X(kept_47,           47, 2)              \
  X(kept_49,           49, 2)
// clang-format on

class ClientRateRecord : public RecordView {
 public:
  static constexpr int kLength = 50;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_CLIENT_RATE_FIELDS)
};

}  // namespace frame::records
