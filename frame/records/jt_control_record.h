// The JTCTL record: the job-ticket control record. Position 56 is set to "X"
// in the buffer before every call on the file.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_JT_CONTROL_FIELDS(X)   \
  X(kept_1,            1, 3)         \
  X(kept_4,            4, 9)         \
  X(kept_13,          13, 9)         \
  X(remove_tickets,   55, 1)         \
  X(call_marker,      56, 1)
// clang-format on

class JtControlRecord : public RecordView {
 public:
  static constexpr int kLength = 56;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_JT_CONTROL_FIELDS)

  // Kept group i, 1 to 11.
  static constexpr Field kept_22_field(int i) { return {22 + 3 * (i - 1), 3}; }
};

}  // namespace frame::records
