/*
 * Checks the record layouts for consistency, using the tables the field macros generate. LayoutOf
 * reduces a record class to a plain Layout, and AllLayouts gathers these so that three tests can
 * loop over them: round trip, reach to the record end, and overlap. The remaining tests name their
 * classes directly and cover what a table walk misses, such as indexed groups, the PBMASTER
 * bodies, padding and cutting, and unbound views. A new record class is checked by the loops only
 * once it is added to AllLayouts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/records/approved_job_record.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/finance_terms_record.h"
#include "frame/records/module_history_records.h"
#include "frame/records/printer_record.h"
#include "frame/records/department_record.h"
#include "frame/records/dictionary_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/jt_control_record.h"
#include "frame/records/jt_master_record.h"
#include "frame/records/office_record.h"
#include "frame/records/pb_control_record.h"
#include "frame/records/pb_master_record.h"
#include "frame/records/shared_job_record.h"
#include "frame/records/station_slot_record.h"
#include "frame/records/tax_record.h"

namespace frame::records {
namespace {

struct Layout {
  const char* name;
  int length;
  const NamedField* fields;
  std::size_t count;
  bool overlays;  // some fields share bytes on purpose
};

// R must offer kLength and kFields. The pointer kept in the result refers to a static array, so a
// Layout can be copied and returned freely.
template <class R>
Layout LayoutOf(const char* name, bool overlays = false) {
  return {name, R::kLength, R::kFields, std::size(R::kFields), overlays};
}

std::vector<Layout> AllLayouts() {
  // Passing true exempts a layout from the overlap test alone; its fields still go through the
  // other checks. PBMASTER contributes only its head fields here.
  return {LayoutOf<JobRecord>("JOB"),          LayoutOf<ClientRecord>("CLIENT", true),
          LayoutOf<EmployeeRecord>("EMPLOYEE"), LayoutOf<JobTextRecord>("JOBTEXT"),
          LayoutOf<SharedJobRecord>("XQJOB"),   LayoutOf<PbMasterRecord>("PBMASTER"),
          LayoutOf<PbControlRecord>("PBCONTRL"), LayoutOf<JtControlRecord>("JTCTL"),
          LayoutOf<JtMasterRecord>("JTMASTER"), LayoutOf<JtTicketRecord>("JTICK"),
          LayoutOf<EstimateRecord>("JEMASTER"), LayoutOf<TaxRecord>("PBTAX"),
          LayoutOf<DepartmentRecord>("XQDEPT"), LayoutOf<OfficeRecord>("XQOFFICE"),
          LayoutOf<BillingCategoryRecord>("BILLCAT", true), LayoutOf<ClientRateRecord>("PBRATES"),
          LayoutOf<FinanceTermsRecord>("ARCLFIN"), LayoutOf<ApprovedJobRecord>("PBOKJOBS"),
          LayoutOf<PrinterRecord>("XQPRNTRS"), LayoutOf<TimeHistoryRecord>("THMASTER"),
          LayoutOf<ProfitRecord>("PRMAST"), LayoutOf<DictionaryRecord>("XQIDX"),
          LayoutOf<StationSlotRecord>("XQTRANS")};
}

// Each field writes exactly its own bytes and reads them back; nothing of the
// rest of the record changes; every field lies inside the record.
TEST(RecordLayouts, EveryFieldRoundTripsAtItsPosition) {
  for (const Layout& layout : AllLayouts()) {
    for (std::size_t i = 0; i < layout.count; ++i) {
      const NamedField& nf = layout.fields[i];
      SCOPED_TRACE(std::string(layout.name) + "." + nf.name);
      // This comes before the write because SetField turns pos - 1 into an unsigned offset, and a
      // position of 0 would wrap to a huge one.
      ASSERT_GE(nf.field.pos, 1);
      ASSERT_LE(nf.field.end(), layout.length);
      // The values written are letters A to Z, so a byte of 0xFF can only be one the setter left
      // alone.
      std::string record(layout.length, '\xFF');
      RecordView view(record);
      std::string value;
      // A running alphabet rather than one repeated letter, so a shifted or reordered value shows
      // up. A width of 50 gives A to Z and then A to X.
      for (int k = 0; k < nf.field.width; ++k) value += static_cast<char>('A' + k % 26);
      view.set(nf.field, value);
      EXPECT_EQ(view.get(nf.field), value);
      // Looks at the raw buffer as well, since get and set would still agree with each other if
      // both used the same wrong offset.
      EXPECT_EQ(record.substr(nf.field.pos - 1, nf.field.width), value);
      EXPECT_EQ(record.size(), static_cast<std::size_t>(layout.length));
      // Paints the field back to 0xFF; any other difference is then a write outside the field.
      std::string outside = record;
      outside.replace(nf.field.pos - 1, nf.field.width, nf.field.width, '\xFF');
      EXPECT_EQ(outside, std::string(layout.length, '\xFF'));
    }
  }
}

// Every layout's table reaches the end of its record (JOBTEXT's lines and
// PBMASTER's bodies are checked on their own below).
TEST(RecordLayouts, TablesReachTheRecordEnd) {
  for (const Layout& layout : AllLayouts()) {
    // Their tables stop early: JOBTEXT's at 8 of 1133 and PBMASTER's at 30 of 185.
    if (std::string(layout.name) == "JOBTEXT" || std::string(layout.name) == "PBMASTER") continue;
    int last = 0;
    // Takes the maximum, so the order of entries in a table does not matter.
    for (std::size_t i = 0; i < layout.count; ++i) last = std::max(last, layout.fields[i].field.end());
    EXPECT_EQ(last, layout.length) << layout.name;
  }
}

// Layouts without overlays tile their record: no byte belongs to two fields
// (indexed groups are the gaps, checked below).
TEST(RecordLayouts, FieldsDoNotOverlapExceptOverlays) {
  for (const Layout& layout : AllLayouts()) {
    if (layout.overlays) continue;
    SCOPED_TRACE(layout.name);
    // One extra slot lets the 1-based positions serve as indexes; slot 0 stays unused.
    std::vector<int> owner(layout.length + 1, 0);
    for (std::size_t i = 0; i < layout.count; ++i) {
      const Field f = layout.fields[i].field;
      for (int p = f.pos; p <= f.end(); ++p) {
        EXPECT_EQ(owner[p], 0) << layout.fields[i].name << " at " << p;
        owner[p] = 1;
      }
    }
  }
}

TEST(RecordLayouts, ShortValuesArePaddedLongOnesCut) {
  std::string record(EmployeeRecord::kLength, '\0');
  EmployeeRecord e(record);
  e.set_employee_code("7");
  EXPECT_EQ(e.employee_code(), "7  ");
  e.set_employee_name(std::string(40, 'N'));
  EXPECT_EQ(e.employee_name(), std::string(25, 'N'));
  // Index 28 is position 29, the first byte of annual_pay; the name ends at 28.
  EXPECT_EQ(record[28], '\0');  // the next field is untouched
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  std::string with_bytes("\0\xFF", 2);
  e.set_employee_code(with_bytes);
  EXPECT_EQ(e.employee_code(), std::string("\0\xFF ", 3));
}

TEST(RecordLayouts, ClientCityLineIsCityStateAndZip) {
  std::string record(ClientRecord::kLength, ' ');
  ClientRecord c(record);
  // The line is 30 bytes: 18 for the city, 2 for the state and 10 for the zip.
  c.set_city_line("SPRINGFIELD       IL62701-0001");
  EXPECT_EQ(c.city(), "SPRINGFIELD       ");
  EXPECT_EQ(c.state(), "IL");
  EXPECT_EQ(c.zip(), "62701-0001");
  c.set_state("MO");
  EXPECT_EQ(c.city_line(), "SPRINGFIELD       MO62701-0001");
  c.set_city("ST LOUIS");
  EXPECT_EQ(c.city_line(), "ST LOUIS          MO62701-0001");
}

TEST(RecordLayouts, PbMasterHeadAndBodiesShareTheBuffer) {
  std::string record(PbMasterRecord::kLength, ' ');
  PbMasterRecord head(record);
  PbMasterBody1 body1(record);
  PbMasterBody3 body3(record);
  PbMasterBody11 body11(record);
  head.set_client_code("ACME");
  head.set_job_number("0001");
  head.set_record_type("1");
  EXPECT_EQ(body1.client_code(), "ACME");
  body1.set_f46("0000123456");
  // f46 covers 46 to 55 and the amount only 46 to 53, so the last two digits, 56, drop off.
  EXPECT_EQ(head.get(PbMasterRecord::type1_amount_a_field), "00001234");
  body3.set_f40(std::string(50, 'T'));
  // f40 of layout 3 runs from 40 to 89 and so overwrites f42 at 42 to 45.
  EXPECT_EQ(body1.f42(), "TTTT");
  body11.set_f177("987654321");
  EXPECT_EQ(record.substr(176, 9), "987654321");
  // Every body lies after the head (layout 11 after 163) and inside its length.
  auto check = [](const NamedField* f, std::size_t n, int first, int length) {
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_GE(f[i].field.pos, first) << f[i].name;
      EXPECT_LE(f[i].field.end(), length) << f[i].name;
    }
    // Expects the last entry of each body table to be the one that ends the body.
    EXPECT_EQ(f[n - 1].field.end(), length);
  };
  check(PbMasterBody1::Body::kFields, std::size(PbMasterBody1::Body::kFields), 31, 163);
  check(PbMasterBody2::Body::kFields, std::size(PbMasterBody2::Body::kFields), 31, 105);
  check(PbMasterBody3::Body::kFields, std::size(PbMasterBody3::Body::kFields), 31, 137);
  check(PbMasterBody4::Body::kFields, std::size(PbMasterBody4::Body::kFields), 31, 89);
  check(PbMasterBody5::Body::kFields, std::size(PbMasterBody5::Body::kFields), 31, 133);
  check(PbMasterBody6::Body::kFields, std::size(PbMasterBody6::Body::kFields), 31, 105);
  check(PbMasterBody7::Body::kFields, std::size(PbMasterBody7::Body::kFields), 31, 51);
  check(PbMasterBody8::Body::kFields, std::size(PbMasterBody8::Body::kFields), 31, 112);
  check(PbMasterBody9::Body::kFields, std::size(PbMasterBody9::Body::kFields), 31, 157);
  check(PbMasterBody10::Body::kFields, std::size(PbMasterBody10::Body::kFields), 31, 115);
  check(PbMasterBody11::Body::kFields, std::size(PbMasterBody11::Body::kFields), 164, 185);
}

TEST(RecordLayouts, IndexedGroupsFillTheirGaps) {
  EXPECT_EQ(JobTextRecord::line_field(15).end(), JobTextRecord::kLength);
  EXPECT_EQ(JobRecord::tax_flag_field(18).end(), 262);
  EXPECT_EQ(ClientRecord::tax_flag_field(18).end(), 279);
  EXPECT_EQ(PbControlRecord::category_number_field(11).end(), 34);
  // Block 5 starts at 368 + 80 = 448 and ends at 467, just before kept_468.
  EXPECT_EQ(PbControlRecord::kept_368_field(5).end(), 467);
  EXPECT_EQ(JtControlRecord::kept_22_field(11).end(), 54);
  EXPECT_EQ(JtMasterRecord::kept_24_field(6).end(), 35);
  // For rate 3 the formula gives 45 + 24 = 69, which must agree with the position typed in the
  // table.
  EXPECT_EQ(EmployeeRecord::rate_cost_field(3), EmployeeRecord::rate3_cost_field);
  EXPECT_EQ(DictionaryRecord::key_number_field(80).end(), 359);
  EXPECT_EQ(DictionaryRecord::condition_field(4).end(), DictionaryRecord::kLength);
}

TEST(RecordLayouts, UnboundViewReadsEmptyAndWritesNowhere) {
  TaxRecord unbound;
  EXPECT_FALSE(unbound.bound());
  // Unbound reads give an empty string, not blanks of the field's width.
  EXPECT_EQ(unbound.tax_name(), "");
  unbound.set_tax_name("IGNORED");
  EXPECT_EQ(unbound.tax_name(), "");
}

}  // namespace
}  // namespace frame::records
