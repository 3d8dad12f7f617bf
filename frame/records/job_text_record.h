// The JOBTEXT record: a job's fifteen invoice text lines. Key: client code +
// job number.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_JOB_TEXT_FIELDS(X)    \
  X(client_code,   1, 4)            \
  X(job_number,    5, 4)
// clang-format on

class JobTextRecord : public RecordView {
 public:
  static constexpr int kLength = 1133;
  static constexpr int kLines = 15;
  static constexpr int kLineWidth = 75;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_JOB_TEXT_FIELDS)

  static constexpr Field key_field{1, 8};
  // Invoice text line i, 1 to 15.
  static constexpr Field line_field(int i) { return {9 + kLineWidth * (i - 1), kLineWidth}; }
  std::string line(int i) const { return get(line_field(i)); }
  void set_line(int i, std::string_view v) const { set(line_field(i), v); }
};

}  // namespace frame::records
