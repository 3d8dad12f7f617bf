// The XQJOB record: the suite's secondary job file. Key: client code + job
// number. Its last-change date is stored year, month, day.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_SHARED_JOB_FIELDS(X)   \
  X(client_code,     1,  4)          \
  X(job_number,      5,  4)          \
  X(title,           9, 50)          \
  X(changed_year,   59,  2)          \
  X(changed_month,  61,  2)          \
  X(changed_day,    63,  2)
// clang-format on

class SharedJobRecord : public RecordView {
 public:
  static constexpr int kLength = 64;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_SHARED_JOB_FIELDS)

  static constexpr Field key_field{1, 8};
};

}  // namespace frame::records
