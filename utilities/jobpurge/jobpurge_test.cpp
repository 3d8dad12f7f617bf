// JOBPURGE in this process: the keep rules, the scan, the progress screen,
// Esc, and what every path leaves held.
#include "utilities/jobpurge/jobpurge.h"

#include <gtest/gtest.h>

#include "frame/locks.h"
#include "platform/datamanager/data_manager.h"
#include "platform/locks/lock_service.h"
#include "platform/program_error.h"
#include "utilities/jobpurge/jobpurge_testing.h"

namespace utilities::jobpurge {
namespace {

using testing::Job;
using testing::Keys;
using testing::Profit;
using testing::PurgeFixture;
using testing::SharedJob;
using testing::TimeHistory;

using KeyList = std::vector<std::string>;

// The jobs of the fixture: in JOB, with time history, with profit records,
// or with nothing left.
struct KeepCase {
  const char* name;
  bool time_history;
  bool profit;
  KeyList kept;
};

class KeepRulesTest : public ::testing::TestWithParam<KeepCase> {};

// Keys in key order: two jobs gone at the start, one in the middle and one
// at the end, so that deleting the first record, two in a row and one
// between kept records are all met.
TEST_P(KeepRulesTest, ARecordStaysWhileItsJobIsInJobOrInAnInstalledModulesFile) {
  const KeepCase& c = GetParam();
  PurgeFixture fx;
  fx.Insert("XQJOB", {SharedJob("AAAA0001"), SharedJob("AAAA0002"), SharedJob("BBBB0001"), SharedJob("CCCC0001"),
                      SharedJob("DDDD0001"), SharedJob("EEEE0001"), SharedJob("ZZZZ0001")});
  fx.Insert("JOB", {Job("BBBB0001"), Job("EEEE0001")});
  fx.Insert("THMASTER", {TimeHistory("CCCC0001", "001"), TimeHistory("CCCC0001", "002"), TimeHistory("AAAA0000")});
  fx.Insert("PRMAST", {Profit("DDDD0001"), Profit("ZZZZ0002")});
  auto s = fx.NewPurge("", c.time_history, c.profit);
  PurgeSecondaryJobs(*s);
  EXPECT_EQ(Keys(fx.Read("XQJOB")), c.kept);
  EXPECT_EQ(s->progress.done, 7);  // each record examined once
  EXPECT_EQ(Keys(fx.Read("JOB")), (KeyList{"BBBB0001", "EEEE0001"}));
}

INSTANTIATE_TEST_SUITE_P(
    Modules, KeepRulesTest,
    ::testing::Values(KeepCase{"None", false, false, {"BBBB0001", "EEEE0001"}},
                      KeepCase{"TimeHistory", true, false, {"BBBB0001", "CCCC0001", "EEEE0001"}},
                      KeepCase{"Profit", false, true, {"BBBB0001", "DDDD0001", "EEEE0001"}},
                      KeepCase{"Both", true, true, {"BBBB0001", "CCCC0001", "DDDD0001", "EEEE0001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JobPurge, AJobAddedWhileItsRecordWasBeingDeletedGetsItsRecordBack) {
  PurgeFixture fx;
  fx.Insert("XQJOB", {SharedJob("ANEW0001", "BRAND NEW"), SharedJob("GONE0001")});
  auto s = fx.NewPurge();
  s->settle = std::chrono::milliseconds(50);
  OpenPurgeFiles(*s);
  frame::Frame& f = s->frame;
  f.data.op = platform::kOpFirst;
  ASSERT_EQ(OpenSharedJobFile(f, s->files.shared_job), 0);
  PurgeOneSecondaryJob(*s);  // ANEW0001 is not in JOB yet
  ASSERT_EQ(Keys(s->deleted), KeyList{"ANEW0001"});
  fx.Insert("JOB", {Job("ANEW0001")});  // the job program's write that follows
  KeepJobsAddedMeanwhile(*s);
  ClosePurgeFiles(*s);
  const auto records = fx.Read("XQJOB");
  ASSERT_EQ(Keys(records), (KeyList{"ANEW0001", "GONE0001"}));
  EXPECT_EQ(records[0], SharedJob("ANEW0001", "BRAND NEW"));
}

TEST(JobPurge, TheProgressScreenShowsTheTotalTheCountAndTheTimes) {
  PurgeFixture fx;
  fx.Insert("XQJOB", {SharedJob("AAAA0001"), SharedJob("BBBB0001")});
  fx.Insert("JOB", {Job("BBBB0001")});
  auto s = fx.NewPurge();
  PurgeSecondaryJobs(*s);
  EXPECT_EQ(fx.Shown(*s, 4, 12, 49), "Removing old records from the secondary job file.");
  // The headless clock stands at 10:00:00.
  const char* rows[] = {"Total transactions to process: ",
                        "Working on transaction number: 2",
                        "",
                        " Time started:         10:00:00",
                        " Current time:         10:00:00",
                        " Estimated completion: "};
  for (int i = 0; i < 6; ++i) {
    const std::string want = rows[i];
    EXPECT_EQ(fx.Shown(*s, 7 + i, 25, static_cast<int>(want.size())), want) << "row " << 7 + i;
  }
  // The total is the record count XQJOB's open gives.
  EXPECT_EQ(fx.Shown(*s, 7, 56, 1).find_first_of("0123456789"), 0u);
  EXPECT_EQ(fx.Shown(*s, 25, 1, 56), "Press <Esc> to terminate posting and return to the menu.");
}

TEST(JobPurge, EscEndsTheScanAfterTheCurrentRecordWithTheNormalCleanUp) {
  PurgeFixture fx;
  fx.Insert("XQJOB", {SharedJob("AAAA0001"), SharedJob("AAAA0002"), SharedJob("AAAA0003")});
  auto s = fx.NewPurge("<Esc>");
  PurgeSecondaryJobs(*s);
  EXPECT_TRUE(s->stopped_by_operator);
  EXPECT_EQ(s->progress.done, 1);
  EXPECT_EQ(Keys(fx.Read("XQJOB")), (KeyList{"AAAA0002", "AAAA0003"}));
  EXPECT_EQ(fx.Slots().at(0).substr(6, 240), std::string(240, ' '));
  EXPECT_FALSE(s->held.shared_job_held || s->held.slot_registered || s->held.files_open);
  EXPECT_FALSE(s->registry.IsOpen());
}

TEST(EstimatedCompletion, StartPlusTheTotalTimesTheTimePerRecordSoFar) {
  struct Case {
    int start, now;
    long done;
    double total;
    const char* shown;
  };
  const Case cases[] = {
      {10 * 3600, 10 * 3600 + 9, 10, 100, "10:01:30"},          // 0.9 s a record
      {10 * 3600, 10 * 3600, 10, 100, "10:00:00"},              // no time gone yet
      {23 * 3600 + 59 * 60 + 50, 20, 20, 40, "00:00:50"},       // over midnight
      {8 * 3600 + 30 * 60, 8 * 3600 + 31 * 60, 20, 1000, "09:20:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(EstimatedCompletion(c.start, c.now, c.done, c.total), c.shown);
}

TEST(JobPurge, TheEstimateIsRefreshedEvery10RecordsUpTo100AndEvery20Above) {
  for (const double total : {100.0, 101.0}) {
    PurgeFixture fx;
    auto s = fx.NewPurge();
    frame::Frame& f = s->frame;
    StartProgress(f, s->progress, total);
    const int col = s->progress.estimate_col, row = s->progress.estimate_row;
    for (int i = 0; i < 10; ++i) StepProgress(f, s->progress);
    EXPECT_EQ(fx.Shown(*s, row, col, 8) == "10:00:00", total == 100.0) << total;
    for (int i = 0; i < 10; ++i) StepProgress(f, s->progress);
    EXPECT_EQ(fx.Shown(*s, row, col, 8), "10:00:00") << total;
  }
}

// Whatever ends the run, nothing stays held: the slot is free, XQJOB can be
// written at once by another workstation, the network lock is released.
TEST(JobPurge, TheFatalExitReleasesTheSlotTheHoldAndTheRecordSetLock) {
  PurgeFixture fx;
  fx.Insert("XQJOB", {SharedJob("AAAA0001")});
  auto s = fx.NewPurge("", false, false, /*network_flag=*/1);
  OpenPurgeFiles(*s);
  const std::string lock_dir = platform::LockDirectory(fx.dir());
  platform::HeldLocks other;
  EXPECT_EQ(other.Lock(lock_dir, "XQJOB", 0), 1);  // the record set is locked
  ASSERT_NE(fx.Slots().at(0).substr(6, 9), std::string(9, ' '));

  s->frame.second_trap = true;  // as the error trap leaves it
  PurgeFatalExit(*s);
  EXPECT_EQ(fx.Slots().at(0).substr(6, 240), std::string(240, ' '));
  EXPECT_EQ(other.Lock(lock_dir, "XQJOB", 0), 0);
  EXPECT_FALSE(s->registry.IsOpen());
  platform::DataManager dm({.data_dir = fx.dir(), .hold_wait_ms = 0, .sync = false});
  platform::DataManagerCall call;
  call.file_name = "XQJOB";
  call.op = platform::kOpLockName;
  dm.Call(call);
  EXPECT_EQ(call.status, 0);  // the hold is free
}

TEST(JobPurge, TheThirdFatalErrorShowsTheCannotRecoverTextAndEnds) {
  PurgeFixture fx;
  auto s = fx.NewPurge();
  for (int i = 0; i < 3; ++i) PurgeFatalExit(*s);
  EXPECT_EQ(fx.Shown(*s, 25, 1, 54), "*** CANNOT RECOVER FROM ERRORS.  RETURNING TO DOS. ***");
}

// A purge that did not get XQJOB to itself deletes nothing.
TEST(JobPurge, AHoldOnXqjobThatIsNotGrantedIsProgramError249) {
  PurgeFixture fx;
  auto s = fx.NewPurge();
  ClaimStationSlot(*s);
  s->frame.data.op = platform::kOpOpen;
  ASSERT_EQ(OpenSharedJobFile(s->frame, s->files.shared_job), 0);
  platform::DataManager dm({.data_dir = fx.dir(), .hold_wait_ms = 0, .sync = false});
  platform::DataManagerCall call;
  call.file_name = "XQJOB";
  call.op = platform::kOpLockName;
  dm.Call(call);
  ASSERT_EQ(call.status, 0);
  try {
    LockAndRegister(*s);
    FAIL();
  } catch (const platform::ProgramError& e) {
    EXPECT_EQ(e.number(), frame::kErrorLockFailed);
  }
  ReleaseEverything(*s);
  EXPECT_EQ(fx.Slots().at(0).substr(6, 240), std::string(240, ' '));
}

}  // namespace
}  // namespace utilities::jobpurge
