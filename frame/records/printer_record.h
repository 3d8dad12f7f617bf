// The XQPRNTRS record: a printer definition. Key: the printer name. Each code
// string is groups of 3 characters: three blanks, or a byte value 0 to 255.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_PRINTER_FIELDS(X)          \
  X(printer_name,     1,  15)            \
  X(code_string_a,   16,  60)            \
  X(code_string_b,   76, 300)            \
  X(code_string_c,  376, 300)
// clang-format on

class PrinterRecord : public RecordView {
 public:
  static constexpr int kLength = 675;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_PRINTER_FIELDS)
};

}  // namespace frame::records
