// The XQIDX record as a bound layout: one entry of the index dictionary.
// Key: the logical file name. (platform/index/xqidx_record.h reads the
// numbers of the key list and conditions; this is the field view the
// rebuild binds to the file's record buffer.)
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_DICTIONARY_FIELDS(X)        \
  X(file_name,          1,   8)           \
  X(record_length,      9,   4)           \
  X(flag,              13,   1)           \
  X(description,       14,  25)           \
  X(upper_case,        39,   1)           \
  X(key_list,          40, 320)           \
  X(conditions,       360,  20)
// clang-format on

class DictionaryRecord : public RecordView {
 public:
  static constexpr int kLength = 379;
  static constexpr int kKeyNumbers = 80;
  static constexpr int kConditions = 4;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_DICTIONARY_FIELDS)

  // Number i (1 to 80) of the key definition list, 4 digits.
  static constexpr Field key_number_field(int i) { return {40 + 4 * (i - 1), 4}; }
  // Condition triple i (1 to 4): key number (1), character (1), position (3).
  static constexpr Field condition_field(int i) { return {360 + 5 * (i - 1), 5}; }
};

}  // namespace frame::records
