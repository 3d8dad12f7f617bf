// The CLIENT record. Key: client code. The city line (101, 30) is also read
// as city, state and zip: the same bytes.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_CLIENT_FIELDS(X)                        \
  X(client_code,                 1,  4)               \
  X(client_name,                 5, 32)               \
  X(address_line1,              37, 32)               \
  X(address_line2,              69, 32)               \
  X(city_line,                 101, 30)               \
  X(city,                      101, 18)               \
  X(state,                     119,  2)               \
  X(zip,                       121, 10)               \
  X(attention,                 131, 25)               \
  X(account_executive,         156,  3)               \
  X(time_billing_method,       159,  1)               \
  X(flat_hourly_rate,          160,  6)               \
  X(purchase_markup_percent,   166,  6)               \
  X(time_detail_level,         172,  1)               \
  X(next_job_number,           173,  4)               \
  X(show_no_charge_time,       177,  1)               \
  X(free_text_line,            178, 32)               \
  X(kept_210,                  210,  1)               \
  X(markup_shown,              211,  1)               \
  X(kept_212,                  212,  5)               \
  X(kept_217,                  217,  3)               \
  X(purchase_detail_level,     220,  1)               \
  X(expense_detail_level,      221,  1)               \
  X(terms_phrase,              222, 25)               \
  X(combine_jobs,              247,  1)               \
  X(kept_248,                  248,  4)               \
  X(kept_252,                  252,  1)               \
  X(kept_253,                  253,  1)               \
  X(kept_254,                  254,  1)               \
  X(markup_method,             255,  1)               \
  X(kept_256,                  256,  6)               \
  X(tax_flags,                 262, 18)               \
  X(invoice_format_name,       280,  8)               \
  X(attention_title,           288, 15)
// clang-format on

class ClientRecord : public RecordView {
 public:
  // The last field starts at 288 and is 15 long, so the record ends at 288 + 15 - 1 = 302. Adding
  // up all the widths gives 332 instead, because city, state and zip cover the 30 characters of
  // city_line a second time. A field added at the end must raise this number.
  static constexpr int kLength = 302;
  using RecordView::RecordView;
  SUITE_RECORD_FIELDS(SUITE_CLIENT_FIELDS)

  static constexpr Field tax_flag_field(int i) { return {262 + (i - 1), 1}; }
  // Flags count from 1 to 18: flag 1 is the character at 262 and flag 18 the one at 279, just
  // before invoice_format_name at 280. The index is not checked here, so the caller must keep to
  // that range; 0 would name the last character of kept_256.
  std::string tax_flag(int i) const { return get(tax_flag_field(i)); }
  // Addresses one character inside tax_flags, so a change made here also shows in that field, and
  // writing tax_flags as a whole replaces all 18 flags. The same range of 1 to 18 applies.
  void set_tax_flag(int i, std::string_view v) const { set(tax_flag_field(i), v); }
};

}  // namespace frame::records
