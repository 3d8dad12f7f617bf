// The XQOFFICE record: an office. Key: office code.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_OFFICE_FIELDS(X)      \
  X(office_code,    1,  4)          \
  X(office_name,    5, 30)
// clang-format on

class OfficeRecord : public RecordView {
 public:
  static constexpr int kLength = 34;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_OFFICE_FIELDS)
};

}  // namespace frame::records
