// The PBOKJOBS record: a job approved for billing. Key: client code + job
// number.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_APPROVED_JOB_FIELDS(X)   \
  X(client_code,    1, 4)              \
  X(job_number,     5, 4)              \
  X(kept_9,         9, 3)              \
  X(kept_12,       12, 2)              \
  X(kept_14,       14, 2)              \
  X(kept_16,       16, 2)              \
  X(kept_18,       18, 1)              \
  X(kept_19,       19, 1)              \
  X(kept_20,       20, 1)              \
  X(kept_21,       21, 1)
// clang-format on

class ApprovedJobRecord : public RecordView {
 public:
  static constexpr int kLength = 21;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_APPROVED_JOB_FIELDS)
};

}  // namespace frame::records
