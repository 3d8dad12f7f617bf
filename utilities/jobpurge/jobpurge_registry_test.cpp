// The station registry: its record-number layer and the slot rules.
#include "utilities/jobpurge/jobpurge_registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "frame/suite_config.h"
#include "platform/datamanager/data_manager.h"
#include "platform/files/random_file.h"
#include "platform/program_error.h"
#include "testing/base/files.h"
#include "utilities/jobpurge/jobpurge_testing.h"

namespace utilities::jobpurge {
namespace {

using testing::PurgeFixture;

// A free slot is zero bytes throughout, while a claimed one is padded with blanks, so the two
// never compare equal.
const std::string kFree(kRegistryRecordLength, '\0');

// A slot as a station leaves it: its id, the company and a LockList.
std::string Slot(const std::string& id, const std::string& lock_list = "") {
  // Each replace puts in as many bytes as it takes out, provided the id has three characters and
  // the list fits behind offset 6, so the length stays kRegistryRecordLength. Slot("007",
  // kXqjobEntry) gives "007DEM", the nine bytes of the entry, then blanks.
  std::string r(kRegistryRecordLength, ' ');
  r.replace(0, 3, id);
  r.replace(3, 3, "DEM");
  r.replace(6, lock_list.size(), lock_list);
  return r;
}

// The hex escape ends at X, which is no hex digit, so the value is the byte 5, five letters and
// three blanks: nine bytes.
const std::string kXqjobEntry = std::string("\x05XQJOB") + "   ";

class RegistryTest : public ::testing::Test {
 protected:
  // The slots are joined without separators, so the n-th string is record n only while each one is
  // exactly kRegistryRecordLength long.
  void WriteSlots(const std::vector<std::string>& slots) {
    std::string bytes;
    for (const auto& s : slots) bytes += s;
    suite_testing::WriteFile(fx_.path(kRegistryName), bytes);
  }
  // Record numbers start at 1 and the vector at 0. A record that does not exist makes at() throw,
  // which fails the test.
  std::string SlotAt(std::size_t n) { return fx_.Slots().at(n - 1); }

  PurgeFixture fx_;
};

TEST_F(RegistryTest, AMissingRegistryIsCreatedAndTheStationGetsRecord1) {
  auto s = fx_.NewPurge();
  ClaimStationSlot(*s);
  ASSERT_EQ(fx_.Slots().size(), 1u);
  // The network flag is 0 here, so the id is 100. The LockList is still blank because
  // LockAndRegister has not run.
  EXPECT_EQ(SlotAt(1), Slot("100"));
  EXPECT_EQ(s->registry.current_record(), 1);
}

TEST_F(RegistryTest, AFreeRecordInTheMiddleIsTakenBeforeAnyIsAppended) {
  // Record 1 is neither free nor of station 100, so the scan goes on to record 2 and ends with
  // status 0. That makes the claim an update in place and keeps the file at three records.
  WriteSlots({Slot("007", kXqjobEntry), kFree, Slot("009", kXqjobEntry)});
  auto s = fx_.NewPurge();
  ClaimStationSlot(*s);
  EXPECT_EQ(s->registry.current_record(), 2);
  EXPECT_EQ(SlotAt(2), Slot("100"));
  EXPECT_EQ(fx_.Slots().size(), 3u);
}

TEST_F(RegistryTest, TheStationsOwnIdleSlotIsTakenAgainAndOthersAreLeft) {
  // An empty LockList alone does not make a slot available: record 1 is idle too, but its id is
  // 007.
  WriteSlots({Slot("007"), Slot("100")});
  auto s = fx_.NewPurge();
  ClaimStationSlot(*s);
  EXPECT_EQ(s->registry.current_record(), 2);
  EXPECT_EQ(fx_.Slots().size(), 2u);
  EXPECT_EQ(SlotAt(1), Slot("007"));
}

// A slot whose LockList is filled belongs to a running station as long as
// that station holds it; once it does not (a killed run), its own station
// takes it again.
TEST_F(RegistryTest, ASlotHeldByARunningStationIsPassedOverAndTakenOnceItIsNot) {
  auto running = fx_.NewPurge();
  ClaimStationSlot(*running);
  LockAndRegister(*running);
  ASSERT_EQ(SlotAt(1), Slot("100", kXqjobEntry));

  // This purge has the same id, 100, so record 1 is a candidate by its id. Being owned by the
  // first purge rules it out, and the claim appends record 2.
  auto second = fx_.NewPurge();
  ClaimStationSlot(*second);
  EXPECT_EQ(second->registry.current_record(), 2);
  second->registry.Op(second->frame, platform::kOpClose);

  running->registry.Op(running->frame, platform::kOpClose);  // as a kill would end it
  auto third = fx_.NewPurge();
  ClaimStationSlot(*third);
  EXPECT_EQ(third->registry.current_record(), 1);
  // The LockList left in the record is gone, because a claim blanks the whole record before it
  // sets the company and the id.
  EXPECT_EQ(SlotAt(1), Slot("100"));
}

// A slot appended at the end of the file is the one the registration then
// writes: the record that was last before it (another station's) is never
// touched.
TEST_F(RegistryTest, RegistrationWritesTheAppendedSlotNotTheLastRecordRead) {
  WriteSlots({Slot("007", kXqjobEntry)});
  auto s = fx_.NewPurge();
  ClaimStationSlot(*s);
  // Registering is an update of the current record, so the insert before it must have moved the
  // position from record 1 to record 2.
  LockAndRegister(*s);
  ASSERT_EQ(fx_.Slots().size(), 2u);
  EXPECT_EQ(SlotAt(1), Slot("007", kXqjobEntry));
  EXPECT_EQ(SlotAt(2), Slot("100", kXqjobEntry));
}

TEST_F(RegistryTest, AWriteToASlotAnotherOpenRegistryOwnsIsRefused) {
  auto owner = fx_.NewPurge();
  ClaimStationSlot(*owner);
  auto other = fx_.NewPurge();
  StationRegistry& r = other->registry;
  r.Op(other->frame, platform::kOpOpen);
  // Opening leaves the position on the last record, where kOpNext finds nothing more. From 0 the
  // next record is record 1, the owner's.
  r.set_current_record(0);
  ASSERT_EQ(r.Op(other->frame, platform::kOpNext), 0);
  // This changes the record in memory; the file must still show the owner's slot after both
  // refusals.
  r.slot().set_lock_list("SOMETHING");
  EXPECT_EQ(r.Op(other->frame, platform::kOpUpdate), kStatusSlotChanged);
  EXPECT_EQ(r.Op(other->frame, platform::kOpDelete), kStatusSlotChanged);
  EXPECT_EQ(SlotAt(1), Slot("100"));
}

TEST_F(RegistryTest, OnANetworkASlotChangedSinceItWasReadIsNotWritten) {
  auto s = fx_.NewPurge("", false, false, /*network_flag=*/1);
  ClaimStationSlot(*s);
  {
    // The record is changed behind the registry's back, through a separate file object that is
    // gone before the update is tried.
    platform::RandomFile raw(fx_.path(kRegistryName), kRegistryRecordLength, platform::RandomFile::Mode::kReadWrite);
    raw.WriteRecord(1, Slot("123", "CHANGED"));
  }
  // The registry still holds the slot it claimed as 100, while the file now says 123. The update
  // has to notice the difference and leave the file as it is.
  s->registry.slot().set_lock_list(kXqjobEntry);
  EXPECT_EQ(s->registry.Op(s->frame, platform::kOpUpdate), kStatusSlotChanged);
  EXPECT_EQ(SlotAt(1), Slot("123", "CHANGED"));
}

// Reads move over the records; first and last pass over free ones.
TEST_F(RegistryTest, ReadOperationsWalkTheRecords) {
  // Records 1, 3 and 5 are free, so both ends of the file and the gap between the two used slots
  // are covered.
  WriteSlots({kFree, Slot("001"), kFree, Slot("003"), kFree});
  auto s = fx_.NewPurge();
  frame::Frame& f = s->frame;
  StationRegistry& r = s->registry;
  ASSERT_EQ(r.Op(f, platform::kOpOpen), 0);
  // An open goes to the last record without reading it: the number is 5, but the buffer is blank
  // rather than zero.
  EXPECT_EQ(r.current_record(), 5);
  EXPECT_EQ(r.record(), std::string(kRegistryRecordLength, ' '));
  EXPECT_EQ(r.Op(f, platform::kOpNext), kStatusNoRecord);
  ASSERT_EQ(r.Op(f, platform::kOpFirst), 0);
  EXPECT_EQ(r.current_record(), 2);
  EXPECT_EQ(r.slot().station_id(), "001");
  ASSERT_EQ(r.Op(f, platform::kOpLast), 0);
  EXPECT_EQ(r.current_record(), 4);
  // Stepping back from 4 gives record 3 although it is free. Passing over free records is left to
  // first and last, so a caller that steps must test for them itself.
  ASSERT_EQ(r.Op(f, platform::kOpPrevious), 0);
  EXPECT_EQ(r.record(), kFree);
  r.set_current_record(1);
  EXPECT_EQ(r.Op(f, platform::kOpPrevious), kStatusNoRecord);
  // kOpGetEqual reads the record whose number is set here; no station id is searched for.
  r.set_current_record(4);
  ASSERT_EQ(r.Op(f, platform::kOpGetEqual), 0);
  EXPECT_EQ(r.slot().station_id(), "003");
  // Deleting fills the record with zeros and leaves the file's length alone. Last then passes over
  // 5, 4 and 3 and stops at 2.
  ASSERT_EQ(r.Op(f, platform::kOpDelete), 0);
  EXPECT_EQ(SlotAt(4), kFree);
  EXPECT_EQ(r.Op(f, platform::kOpLast), 0);
  EXPECT_EQ(r.current_record(), 2);
}

TEST_F(RegistryTest, CreateLeavesOneFreeRecordAndAttachBindsTheOpenChannel) {
  WriteSlots({Slot("001"), Slot("002")});
  auto s = fx_.NewPurge();
  frame::Frame& f = s->frame;
  StationRegistry& r = s->registry;
  EXPECT_EQ(r.Op(f, platform::kOpAttach), kStatusRegistryNotOpen);
  ASSERT_EQ(r.Op(f, platform::kOpCreate), 0);
  // Creating over an existing registry drops its slots: two records become a single free one.
  EXPECT_EQ(fx_.Slots(), std::vector<std::string>{kFree});
  EXPECT_EQ(r.Op(f, platform::kOpAttach), 0);
  // Attach leaves its results in the frame's data fields, where op now reads as an open.
  EXPECT_EQ(f.data.op, platform::kOpOpen);
  EXPECT_EQ(f.data.record_length, kRegistryRecordLength);
  EXPECT_TRUE(r.slot().bound());
}

TEST_F(RegistryTest, OperationsTheLayerDoesNotOfferAreProgramError252AndOthersDoNothing) {
  auto s = fx_.NewPurge();
  frame::Frame& f = s->frame;
  for (int op : {8, 9, 10, 11, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27}) {
    try {
      s->registry.Op(f, op);
      ADD_FAILURE() << "op " << op;
    } catch (const platform::ProgramError& e) {
      EXPECT_EQ(e.number(), kErrorOpNotOffered) << op;
    }
  }
  for (int op : {-1, 29, 90}) {
    // A status set beforehand shows that an unknown operation hands back what was there instead of
    // setting a value of its own.
    f.data.status = 77;
    EXPECT_EQ(s->registry.Op(f, op), 77) << op;
  }
  EXPECT_FALSE(s->registry.IsOpen());
}

TEST(StationId, WithoutANetworkEveryStationIs100AndOnANetworkThreeDigitsOfItsStationId) {
  struct Case {
    int network_flag;
    const char* station;
  };
  auto id = [](int network_flag, const char* station) {
    setenv("SUITE_STATION", station, 1);
    frame::Frame f;
    f.chain.SuiteConfig = std::string(10, ' ');
    frame::suite_config::SetByteAt(f.chain.SuiteConfig, frame::suite_config::kNetworkFlag, network_flag);
    return StationIdFor(f);
  };
  EXPECT_EQ(id(0, "FRONT1"), "100");
  EXPECT_EQ(id(2, "FRONT1"), "100");  // only exactly 1 is a network here
  const std::string front = id(1, "FRONT1"), studio = id(1, "STUDIO");
  for (const std::string& s : {front, studio}) {
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
  }
  // The ids come from a hash taken modulo 1000, so two names can share one. This holds for the
  // pair used here, not for every pair.
  EXPECT_NE(front, studio);
  EXPECT_EQ(id(1, "FRONT1"), front);
  // The variable belongs to the whole process and would otherwise reach the tests that run after
  // this one.
  unsetenv("SUITE_STATION");
}

}  // namespace
}  // namespace utilities::jobpurge
