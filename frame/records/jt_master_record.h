// The JTMASTER record: job tickets and their tasks. Key: client code + job
// number + task. JTICK: the job-ticket index, client code + job number.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_JT_MASTER_FIELDS(X)   \
  X(client_code,   1, 4)            \
  X(job_number,    5, 4)            \
  X(task,          9, 3)            \
  X(kept_12,      12, 2)            \
  X(kept_14,      14, 2)            \
  X(kept_16,      16, 2)            \
  X(kept_18,      18, 3)            \
  X(kept_21,      21, 3)            \
  X(kept_36,      36, 3)            \
  X(kept_39,      39, 2)            \
  X(kept_41,      41, 2)            \
  X(kept_43,      43, 2)            \
  X(kept_45,      45, 2)            \
  X(kept_47,      47, 2)            \
  X(kept_49,      49, 4)            \
  X(kept_53,      53, 6)            \
  X(kept_59,      59, 6)

#define SUITE_JT_TICKET_FIELDS(X)   \
  X(client_code,   1, 4)            \
  X(job_number,    5, 4)
// clang-format on

class JtMasterRecord : public RecordView {
 public:
  static constexpr int kLength = 64;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_JT_MASTER_FIELDS)

  static constexpr Field key_field{1, 11};
  // Kept pair i, 1 to 6.
  static constexpr Field kept_24_field(int i) { return {24 + 2 * (i - 1), 2}; }
};

class JtTicketRecord : public RecordView {
 public:
  static constexpr int kLength = 8;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_JT_TICKET_FIELDS)

  static constexpr Field key_field{1, 8};
};

}  // namespace frame::records
