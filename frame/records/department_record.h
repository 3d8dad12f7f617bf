// The XQDEPT record: a department. Key: department code.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_DEPARTMENT_FIELDS(X)       \
  X(department_code,     1,  3)          \
  X(department_name,     4, 25)          \
  X(default_employee,   29,  3)
// clang-format on

class DepartmentRecord : public RecordView {
 public:
  static constexpr int kLength = 31;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_DEPARTMENT_FIELDS)
};

}  // namespace frame::records
