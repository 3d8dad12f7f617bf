// Records of the TH and PR modules that the purge reads: THMASTER (time
// history) and PRMAST (profit reporting). Both begin with client code + job
// number; the rest belongs to the owning module.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_TIME_HISTORY_FIELDS(X)   \
  X(client_code,    1,  4)             \
  X(job_number,     5,  4)             \
  X(kept_9,         9,  3)             \
  X(kept_12,       12,  3)             \
  X(kept_15,       15,  1)             \
  X(kept_16,       16,  8)             \
  X(kept_24,       24, 12)             \
  X(kept_36,       36,  9)             \
  X(kept_45,       45, 13)             \
  X(kept_58,       58,  7)

#define SUITE_PROFIT_FIELDS(X)         \
  X(client_code,    1,  4)             \
  X(job_number,     5,  4)             \
  X(kept_9,         9,  2)             \
  X(kept_11,       11,  2)             \
  X(kept_13,       13,  3)             \
  X(kept_16,       16, 12)             \
  X(kept_28,       28,  8)             \
  X(kept_36,       36, 10)
// clang-format on

class TimeHistoryRecord : public RecordView {
 public:
  static constexpr int kLength = 64;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_TIME_HISTORY_FIELDS)
};

class ProfitRecord : public RecordView {
 public:
  static constexpr int kLength = 45;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_PROFIT_FIELDS)
};

}  // namespace frame::records
