// The JOB record: one job of a client. Keys: client code + job number
// (key 0); account executive (key 1).
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_JOB_FIELDS(X)                        \
  X(client_code,              1,  4)               \
  X(job_number,               5,  4)               \
  X(account_executive,        9,  3)               \
  X(ar_description,          12, 44)               \
  X(title_line1,             56, 50)               \
  X(title_line2,            106, 50)               \
  X(client_po_number,       156, 10)               \
  X(attention_name,         166, 30)               \
  X(invoice_to_client,      196,  4)               \
  X(job_to_date_on_invoice, 200,  1)               \
  X(status_message,         201,  1)               \
  X(fixed_markup_percent,   202,  6)               \
  X(time_charge_code,       208,  1)               \
  X(fixed_hourly_rate,      209,  6)               \
  X(opened_month,           215,  2)               \
  X(opened_day,             217,  2)               \
  X(opened_year,            219,  2)               \
  X(completed_month,        221,  2)               \
  X(completed_day,          223,  2)               \
  X(completed_year,         225,  2)               \
  X(job_status,             227,  1)               \
  X(changed_month,          228,  2)               \
  X(changed_day,            230,  2)               \
  X(changed_year,           232,  2)               \
  X(changed_hour,           234,  2)               \
  X(changed_minute,         236,  2)               \
  X(kept_238,               238,  1)               \
  X(kept_239,               239,  1)               \
  X(markup_method,          240,  1)               \
  X(retainer,               241,  1)               \
  X(text_print_code,        242,  1)               \
  X(keep_cancelled_until,   243,  1)               \
  X(keep_non_billing_until, 244,  1)               \
  X(tax_flags,              245, 18)               \
  X(invoice_format_name,    263,  8)               \
  X(job_total_only,         271,  1)               \
  X(time_detail_level,      272,  1)               \
  X(purchase_detail_level,  273,  1)               \
  X(expense_detail_level,   274,  1)               \
  X(attention_title,        275, 15)               \
  X(kept_290,               290,  1)               \
  X(kept_291,               291,  1)               \
  X(default_time_status,    292,  1)
// clang-format on

class JobRecord : public RecordView {
 public:
  // Equals the end of the last entry, default_time_status, at position 292 with width 1. The table
  // covers the record from 1 to 292 without a gap, so a new field can only come from splitting an
  // existing one or from lengthening the record.
  static constexpr int kLength = 292;
  using RecordView::RecordView;
  // The table holds tax_flags as one field of 18 bytes, positions 245 to 262, and the indexed
  // accessors below address the same bytes one at a time. set_tax_flags therefore replaces the
  // whole group: given just "X" it sets flag 1 and blanks flags 2 to 18.
  SUITE_RECORD_FIELDS(SUITE_JOB_FIELDS)

  // The client code and job number together: the first key.
  static constexpr Field key_field{1, 8};
  // Tax flag i (1 to 18, the PBTAX codes "A" to "R").
  static constexpr Field tax_flag_field(int i) { return {245 + (i - 1), 1}; }
  // The index is not checked, so i must stay within 1 to 18. Flag 3 is read from position 245 + 2
  // = 247, while 19 would give 263, the first byte of invoice_format_name. An unbound view returns
  // an empty string, not a blank.
  std::string tax_flag(int i) const { return get(tax_flag_field(i)); }
  // Changes one byte and leaves the other 17 flags as they are. A longer value is cut to its first
  // character, and an empty one stores a blank.
  void set_tax_flag(int i, std::string_view v) const { set(tax_flag_field(i), v); }
};

}  // namespace frame::records
