// A StationSlot: one 256-byte record of the station registry XQTRANS.DAT (a
// plain random-access file, records numbered from 1). A record of 256 zero
// bytes is a free slot.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_STATION_SLOT_FIELDS(X)   \
  X(station_id,       1,   3)          \
  X(company_code,     4,   3)          \
  X(lock_list,        7, 240)          \
  X(unused,         247,  10)
// clang-format on

class StationSlotRecord : public RecordView {
 public:
  static constexpr int kLength = 256;
  static constexpr int kLockListEntries = 240 / 9;  // whole 9-character entries
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_STATION_SLOT_FIELDS)
};

}  // namespace frame::records
