// The PBMASTER record: production-billing transactions of each client and
// job. One buffer read through a common head and eleven body layouts over the
// same bytes; the record type in the head says which body applies. Body
// fields belong to the owning module and are named by their position.
#pragma once

#include "frame/records/field.h"

namespace frame::records {

// clang-format off
#define SUITE_PB_MASTER_HEAD_FIELDS(X)  \
  X(client_code,   1, 4)                \
  X(job_number,    5, 4)                \
  X(kept_9,        9, 3)                \
  X(record_type,  12, 1)                \
  X(kept_13,      13, 5)                \
  X(sub_code,     18, 1)                \
  X(kept_19,      19, 2)                \
  X(kept_21,      21, 2)                \
  X(kept_23,      23, 2)                \
  X(kept_25,      25, 2)                \
  X(kept_27,      27, 2)                \
  X(status_letter, 29, 1)               \
  X(kept_30,      30, 1)

// Each body table starts at position 31, right after the head, except table 11. An entry's name
// repeats its position, so moving a field means renaming it as well.
#define SUITE_PB_BODY1_FIELDS(X) \
  X(f31, 31, 2) X(f33, 33, 2) X(f35, 35, 2) X(f37, 37, 5) X(f42, 42, 4) X(f46, 46, 10) \
  X(f56, 56, 50) X(f106, 106, 9) X(f115, 115, 3) X(f118, 118, 2) X(f120, 120, 2)     \
  X(f122, 122, 7) X(f129, 129, 2) X(f131, 131, 5) X(f136, 136, 9) X(f145, 145, 3)    \
  X(f148, 148, 7) X(f155, 155, 2) X(f157, 157, 2) X(f159, 159, 2) X(f161, 161, 3)
// Covers the same bytes as layout 6, 31 to 105, but splits the last 41 into f65 and f74.
#define SUITE_PB_BODY2_FIELDS(X) \
  X(f31, 31, 25) X(f56, 56, 9) X(f65, 65, 9) X(f74, 74, 32)
// The same name can differ in width between layouts: f46 does not exist here, and its bytes fall
// inside the 50-byte f40, which runs from 40 to 89.
#define SUITE_PB_BODY3_FIELDS(X) \
  X(f31, 31, 2) X(f33, 33, 2) X(f35, 35, 2) X(f37, 37, 3) X(f40, 40, 50) X(f90, 90, 6)  \
  X(f96, 96, 3) X(f99, 99, 1) X(f100, 100, 9) X(f109, 109, 8) X(f117, 117, 2)          \
  X(f119, 119, 1) X(f120, 120, 7) X(f127, 127, 4) X(f131, 131, 4) X(f135, 135, 3)
#define SUITE_PB_BODY4_FIELDS(X) \
  X(f31, 31, 9) X(f40, 40, 6) X(f46, 46, 8) X(f54, 54, 36)
// Matches layout 1 from f31 through f129; only f131 differs, 3 bytes wide here and 5 there.
#define SUITE_PB_BODY5_FIELDS(X) \
  X(f31, 31, 2) X(f33, 33, 2) X(f35, 35, 2) X(f37, 37, 5) X(f42, 42, 4) X(f46, 46, 10) \
  X(f56, 56, 50) X(f106, 106, 9) X(f115, 115, 3) X(f118, 118, 2) X(f120, 120, 2)     \
  X(f122, 122, 7) X(f129, 129, 2) X(f131, 131, 3)
#define SUITE_PB_BODY6_FIELDS(X) \
  X(f31, 31, 25) X(f56, 56, 9) X(f65, 65, 41)
#define SUITE_PB_BODY7_FIELDS(X) \
  X(f31, 31, 6) X(f37, 37, 9) X(f46, 46, 6)
#define SUITE_PB_BODY8_FIELDS(X) \
  X(f31, 31, 2) X(f33, 33, 2) X(f35, 35, 2) X(f37, 37, 50) X(f87, 87, 9) X(f96, 96, 1) \
  X(f97, 97, 9) X(f106, 106, 7)
#define SUITE_PB_BODY9_FIELDS(X) \
  X(f31, 31, 6) X(f37, 37, 10) X(f47, 47, 8) X(f55, 55, 9) X(f64, 64, 2) X(f66, 66, 2) \
  X(f68, 68, 2) X(f70, 70, 10) X(f80, 80, 5) X(f85, 85, 8) X(f93, 93, 9)            \
  X(f102, 102, 2) X(f104, 104, 2) X(f106, 106, 2) X(f108, 108, 10) X(f118, 118, 5)  \
  X(f123, 123, 8) X(f131, 131, 9) X(f140, 140, 9) X(f149, 149, 9)
#define SUITE_PB_BODY10_FIELDS(X) \
  X(f31, 31, 6) X(f37, 37, 50) X(f87, 87, 9) X(f96, 96, 4) X(f100, 100, 2)            \
  X(f102, 102, 4) X(f106, 106, 2) X(f108, 108, 1) X(f109, 109, 7)
// Starts at 164, one byte past the end of layout 1 at 163, so both can be filled in one record
// without touching each other.
#define SUITE_PB_BODY11_FIELDS(X) \
  X(f164, 164, 1) X(f165, 165, 5) X(f170, 170, 2) X(f172, 172, 2) X(f174, 174, 1)      \
  X(f175, 175, 1) X(f176, 176, 1) X(f177, 177, 9)
// clang-format on

// The head, with the fields JOBEDIT reads by record type.
class PbMasterRecord : public RecordView {
 public:
  // Layout 11 sets this length, as its f177 covers 177 to 185.
  static constexpr int kLength = 185;  // the longest body layout
  // The last head field, kept_30, is at position 30, and the bodies begin at 31.
  static constexpr int kHeadLength = 30;
  using RecordView::RecordView;
  // kFields of this class lists the head only. The body classes inherit it and keep their own
  // table in a nested struct.
  SUITE_RECORD_FIELDS(SUITE_PB_MASTER_HEAD_FIELDS)

  static constexpr Field key_field{1, 8};  // client code + job number

  // Type "1": two amounts.
  static constexpr Field type1_amount_a_field{46, 8};
  // Positions 109 to 116, the same span as f109 of layout 3. The type digit is not the number of a
  // body layout, so check the positions before pairing the two.
  static constexpr Field type1_amount_b_field{109, 8};
  // Type "2": two amounts.
  static constexpr Field type2_amount_a_field{56, 9};
  static constexpr Field type2_amount_b_field{106, 9};
  // Type "3": four amounts; status letter "O" = an open purchase order.
  static constexpr Field type3_amount_a_field{56, 9};
  // Amounts a and b lie side by side, 56 to 64 and 65 to 73, the spans of f56 and f65 in layout 2.
  static constexpr Field type3_amount_b_field{65, 9};
  static constexpr Field type3_amount_c_field{106, 9};
  // Covers 136 to 144, as f136 of layout 1 does, so amounts a to d do not all match fields of a
  // single body table.
  static constexpr Field type3_amount_d_field{136, 9};
  // Type "4" (retainer): two periods and a flag.
  static constexpr Field type4_from_year_field{96, 4};
  // The year and month fields from 96 to 107 and the flag at 108 have the positions of f96 to f108
  // in layout 10. Each period is a 4-digit year followed by a 2-digit month.
  static constexpr Field type4_from_month_field{100, 2};
  static constexpr Field type4_to_year_field{102, 4};
  static constexpr Field type4_to_month_field{106, 2};
  static constexpr Field type4_flag_field{108, 1};
  // Type "5": two amounts.
  static constexpr Field type5_amount_a_field{87, 9};
  static constexpr Field type5_amount_b_field{97, 9};
};

// Makes one class per body, pasting N into the class name and the table name. Body::kFields is
// nested so that it does not hide the head's kFields: PbMasterBody3::kFields is still the head
// table. Likewise kLength stays 185 in each class, and kBodyLength gives the end of that body.
#define SUITE_PB_BODY_CLASS(N, LENGTH)                          \
  class PbMasterBody##N : public PbMasterRecord {               \
   public:                                                      \
    static constexpr int kBodyLength = LENGTH;                  \
    using PbMasterRecord::PbMasterRecord;                       \
    struct Body {                                               \
      static constexpr NamedField kFields[] = {                 \
          SUITE_PB_BODY##N##_FIELDS(SUITE_RECORD_TABLE_ENTRY)}; \
    };                                                          \
    SUITE_PB_BODY##N##_FIELDS(SUITE_RECORD_FIELD_MEMBERS)       \
  };

// The second argument must be the end of the table's last field, here f161 with width 3, so 163.
// It is typed by hand and must follow a change to the table.
SUITE_PB_BODY_CLASS(1, 163)
SUITE_PB_BODY_CLASS(2, 105)
SUITE_PB_BODY_CLASS(3, 137)
SUITE_PB_BODY_CLASS(4, 89)
SUITE_PB_BODY_CLASS(5, 133)
SUITE_PB_BODY_CLASS(6, 105)
SUITE_PB_BODY_CLASS(7, 51)
SUITE_PB_BODY_CLASS(8, 112)
SUITE_PB_BODY_CLASS(9, 157)
SUITE_PB_BODY_CLASS(10, 115)
SUITE_PB_BODY_CLASS(11, 185)
#undef SUITE_PB_BODY_CLASS

}  // namespace frame::records
