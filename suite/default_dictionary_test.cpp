/*
 * Checks the default dictionary from three sides: its entries survive the conversion to dictionary
 * records and back, their lengths equal those of the record classes, and particular keys have the
 * form the programs use. No data directory is needed, since the tests work on the tables in
 * memory.
 */
#include "suite/default_dictionary.h"

#include <gtest/gtest.h>

#include <set>

#include "frame/records/client_record.h"
#include "frame/records/department_record.h"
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
#include "frame/records/tax_record.h"

namespace suite {
namespace {

using platform::index::KeySlotsFromXqidx;

// Follows each entry through its stored form: the record made from it must give back the same
// name, length and keys, and the key slots derived from that record must match too.
TEST(DefaultDictionary, EveryEntryParsesBackIntoItsKeySlots) {
  std::set<std::string> names;
  for (const auto& record : DefaultDictionaryRecords()) {
    SCOPED_TRACE(record.Name());
    // insert reports false in `second` when the name is already in the set.
    EXPECT_TRUE(names.insert(record.Name()).second) << "name twice";
    const auto* entry = FindDictionaryEntry(record.Name());
    // An ASSERT, because the entry is dereferenced below.
    ASSERT_NE(entry, nullptr);
    EXPECT_LE(record.Name().size(), 8u);
    EXPECT_EQ(record.RecordLength(), entry->record_length);
    EXPECT_EQ(record.Keys(), entry->keys);
    const auto slots = KeySlotsFromXqidx(record, record.Name() + ".DAT");
    // Stops the test on a differing count, as the loop indexes both lists with the same k.
    ASSERT_EQ(slots.size(), entry->keys.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
      EXPECT_EQ(slots[k].segments, entry->keys[k]);
      EXPECT_EQ(slots[k].record_length, entry->record_length);
    }
  }
}

// The dictionary and the record layouts agree on every record length.
TEST(DefaultDictionary, LengthsMatchTheRecordLayouts) {
  using namespace frame::records;
  // Lists the entries that have a record class here; BILLCAT, PBRATES and others without one are
  // not compared. A new record class needs its own line.
  const std::pair<const char*, int> layouts[] = {
      {"JOB", JobRecord::kLength},         {"CLIENT", ClientRecord::kLength},
      {"EMPLOYEE", EmployeeRecord::kLength}, {"JOBTEXT", JobTextRecord::kLength},
      {"XQJOB", SharedJobRecord::kLength}, {"PBMASTER", PbMasterRecord::kLength},
      {"PBCONTRL", PbControlRecord::kLength}, {"JTCTL", JtControlRecord::kLength},
      {"JTMASTER", JtMasterRecord::kLength}, {"JTICK", JtTicketRecord::kLength},
      {"JEMASTER", EstimateRecord::kLength}, {"PBTAX", TaxRecord::kLength},
      {"XQDEPT", DepartmentRecord::kLength}, {"XQOFFICE", OfficeRecord::kLength},
      {"XQIDX", platform::index::kXqidxRecordLength}};
  for (const auto& [name, length] : layouts) {
    const auto* entry = FindDictionaryEntry(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->record_length, length) << name;
  }
}

TEST(DefaultDictionary, KeysTheProgramsRelyOn) {
  using platform::index::SegmentList;
  EXPECT_EQ(FindDictionaryEntry("JOB")->keys.size(), 2u);
  // The second JOB key must begin with the three characters from position 9, the account
  // executive, or the jobs of one executive would not come together.
  EXPECT_EQ(FindDictionaryEntry("JOB")->keys[1].front(), (platform::index::KeySegment{9, 3}));
  EXPECT_EQ(FindDictionaryEntry("JEMASTER")->keys[1], (SegmentList{{1, 8}}));
  EXPECT_TRUE(FindDictionaryEntry("XQPRNTRS")->upper_case);
  EXPECT_EQ(FindDictionaryEntry("XQTRANS"), nullptr);  // a plain random-access file
}

}  // namespace
}  // namespace suite
