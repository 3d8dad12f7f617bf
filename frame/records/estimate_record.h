// The JEMASTER record: the job estimate. Key 1: client code + job number.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_ESTIMATE_FIELDS(X)          \
  X(client_code,          1,  4)          \
  X(job_number,           5,  4)          \
  X(kept_9,               9,  4)          \
  X(kept_13,             13,  6)          \
  X(kept_19,             19,  4)          \
  X(kept_23,             23, 32)          \
  X(account_executive,   55,  3)          \
  X(estimate_title,      58, 44)          \
  X(kept_102,           102, 50)          \
  X(kept_152,           152, 74)          \
  X(kept_226,           226, 74)          \
  X(kept_300,           300, 74)          \
  X(kept_374,           374,  2)          \
  X(kept_376,           376,  2)          \
  X(kept_378,           378,  2)          \
  X(markup_percent,     380,  6)          \
  X(kept_386,           386,  1)          \
  X(kept_387,           387,  1)          \
  X(kept_388,           388,  1)          \
  X(kept_389,           389,  1)          \
  X(time_charge_code,   390,  1)          \
  X(hourly_rate,        391,  6)          \
  X(kept_397,           397, 12)          \
  X(kept_409,           409, 11)          \
  X(kept_420,           420, 18)          \
  X(kept_438,           438, 50)          \
  X(kept_488,           488, 50)          \
  X(kept_538,           538, 50)          \
  X(kept_588,           588, 12)          \
  X(kept_600,           600, 11)          \
  X(kept_611,           611, 18)          \
  X(kept_629,           629, 50)          \
  X(kept_679,           679, 50)          \
  X(kept_729,           729, 50)          \
  X(changed_month,      779,  2)          \
  X(changed_day,        781,  2)          \
  X(changed_year,       783,  2)          \
  X(changed_hour,       785,  2)          \
  X(changed_minute,     787,  2)          \
  X(kept_789,           789,  2)          \
  X(kept_791,           791,  2)          \
  X(kept_793,           793,  2)          \
  X(kept_795,           795,  1)          \
  X(kept_796,           796, 11)          \
  X(kept_807,           807,  1)          \
  X(kept_808,           808, 50)          \
  X(kept_858,           858,  1)
// clang-format on

class EstimateRecord : public RecordView {
 public:
  // The table's last entry, kept_858, sits at position 858 with width 1 and so fixes this length.
  // The entries leave no gap: each starts one byte after the one before it ends, as
  // account_executive covers 55 to 57 and estimate_title starts at 58. Widening one entry
  // therefore shifts the positions of those after it, and this length with them.
  static constexpr int kLength = 858;
  using RecordView::RecordView;
  // Expands the table twice: into a position constant, getter and setter per entry, and into
  // kFields. Setters pad on the right, so set_markup_percent("15") fills positions 380 to 385 with
  // 15 and four blanks; a caller that needs leading zeros must format the value first.
  // job_key_field below spans the same bytes as client_code and job_number and is not in kFields,
  // so code that walks the table meets those eight bytes once.
  SUITE_RECORD_FIELDS(SUITE_ESTIMATE_FIELDS)

  static constexpr Field job_key_field{1, 8};
};

}  // namespace frame::records
