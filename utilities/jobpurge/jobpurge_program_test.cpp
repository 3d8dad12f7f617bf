// The JOBPURGE program itself: its run to HomeProgram, a kill in the middle
// of a run, and the job program's writes going on beside it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/data_access.h"
#include "frame/suite_config.h"
#include "maintenance/jobedit/jobedit_dependents.h"
#include "maintenance/jobedit/jobedit_files.h"
#include "maintenance/jobedit/jobedit_file_store.h"
#include "platform/datamanager/data_manager.h"
#include "platform/locks/lock_service.h"
#include "testing/data_files.h"
#include "testing/base/files.h"
#include "testing/headless_run.h"
#include "testing/started_chain.h"
#include "utilities/jobpurge/jobpurge_registry.h"
#include "utilities/jobpurge/jobpurge_testing.h"

namespace utilities::jobpurge {
namespace {

using suite_testing::RunHeadless;
using suite_testing::TempDir;
using testing::Job;
using testing::Keys;
using testing::SharedJob;

using KeySet = std::set<std::string>;

// The number is padded to four digits, so a four-letter client gives an eight-character key:
// Key("LIVE", 7) is LIVE0007. The writers' report lines are later cut by that width, so neither
// part may grow.
std::string Key(const std::string& client, int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%04d", client.c_str(), number);
  return text;
}

frame::ChainArea PurgeChain(const std::string& dir, int network_flag = 0) {
  frame::ChainArea c = suite_testing::StartedChain(dir + "/");
  frame::suite_config::SetByteAt(c.SuiteConfig, frame::suite_config::kNetworkFlag, network_flag);
  c.NextProgram = "NOTHERE";  // JOBPURGE goes to HomeProgram, not here
  return c;
}

std::string DataDirectory(const TempDir& work) {
  std::filesystem::create_directory(work / "data");
  return work / "data";
}

// Drops order and duplicates, so checks made with the set show which keys are present but not how
// often.
KeySet AsSet(const std::vector<std::string>& keys) { return KeySet(keys.begin(), keys.end()); }

TEST(JobPurgeProgram, PurgesShowsItsProgressAndGoesToHomeProgram) {
  TempDir work;
  const std::string data = DataDirectory(work);
  suite_testing::MakeDataFiles(data, {"XQJOB", "JOB", "THMASTER", "PRMAST"});
  // One record with its job and one without. The count on the screen still reaches 2, because a
  // record is counted before it is examined.
  suite_testing::InsertRecords(data, "XQJOB", {SharedJob("ACME0001"), SharedJob("GONE0001")});
  suite_testing::InsertRecords(data, "JOB", {Job("ACME0001")});
  frame::ChainArea chain = PurgeChain(data);
  // Differs from the chain's NextProgram, so the check after the run shows that the switch went to
  // HomeProgram.
  chain.HomeProgram = "FATALERR";
  const auto run = RunHeadless("jobpurge", work.path(), chain, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.chain.NextProgram, "FATALERR");
  ASSERT_FALSE(run.screens.empty());
  EXPECT_TRUE(run.Shown("Working on transaction number: 2"));
  EXPECT_EQ(Keys(suite_testing::ReadRecords(data, "XQJOB")), std::vector<std::string>{"ACME0001"});
}

// Killed while its slot is registered and XQJOB is held: the kill leaves no
// lock, no hold and no slot that the station cannot take again.
TEST(JobPurgeProgram, AKilledRunLeavesNothingHeld) {
  TempDir work;
  const std::string data = DataDirectory(work);
  suite_testing::MakeDataFiles(data, {"XQJOB", "JOB", "THMASTER", "PRMAST"});
  // GONE0001 must be there to be deleted: without a deleted record there is no second look, and
  // the run could end before the kill.
  suite_testing::InsertRecords(data, "XQJOB", {SharedJob("GONE0001"), SharedJob("KEEP0001")});
  suite_testing::InsertRecords(data, "JOB", {Job("KEEP0001")});
  suite_testing::HeadlessOptions killed;
  killed.timeout_ms = 1000;  // within the second look's wait after the delete
  // Both runs carry the same station name, so the second one comes back as the station whose slot
  // the first left registered.
  killed.env["SUITE_STATION"] = "KILLTEST";
  const auto first = RunHeadless("jobpurge", work.path(), PurgeChain(data, 1), "", killed);
  EXPECT_TRUE(first.timed_out);

  platform::HeldLocks other;
  EXPECT_EQ(other.Lock(platform::LockDirectory(data), "XQJOB", 0), 0);
  other.ReleaseAll();
  // With no waiting allowed, a hold left by the killed run shows at once as a status other than 0.
  platform::DataManager dm({.data_dir = data, .hold_wait_ms = 0, .sync = false});
  platform::DataManagerCall hold;
  hold.file_name = "XQJOB";
  hold.op = platform::kOpLockName;
  dm.Call(hold);
  EXPECT_EQ(hold.status, 0);
  // The test's own hold has to go again, or the second purge could not take XQJOB.
  hold.op = platform::kOpUnlockName;
  dm.Call(hold);

  suite_testing::HeadlessOptions again;
  again.env["SUITE_STATION"] = "KILLTEST";
  const auto second = RunHeadless("jobpurge", work.path(), PurgeChain(data, 1), "", again);
  EXPECT_EQ(second.exit_status, 0);
  const std::string registry = suite_testing::ReadFile(data + "/" + kRegistryName);
  // Had the second run added a slot instead of taking its old one, the file would be 512 bytes
  // long.
  ASSERT_EQ(registry.size(), static_cast<std::size_t>(kRegistryRecordLength));  // the one slot, taken again
  // Bytes 6 to 245 must be spaces, not zeros, so the slot does not count as an empty record after
  // the run.
  EXPECT_EQ(registry.substr(6, 240), std::string(240, ' '));
  EXPECT_EQ(Keys(suite_testing::ReadRecords(data, "XQJOB")), std::vector<std::string>{"KEEP0001"});
}

// ---- The job program's writes beside a purge.

constexpr int kWriters = 3;

// One writer: the job program's own add and delete (dependents first, the
// job last, undone when the job is not written), on its own client, until
// the parent closes `stop`. Reports "A key" for a job added and "D key" for
// one deleted on `report`.
int RunWriter(const std::string& data, int writer, int stop, int report) {
  // The long wait lets a writer sit out the purge's hold on XQJOB instead of failing on it. The
  // exit codes tell the parent where a writer stopped: 2 for a file not opened, 3 for a refused
  // add, 4 for a report not fully written.
  platform::DataManager dm({.data_dir = data, .hold_wait_ms = 60000, .sync = false});
  frame::Frame f;
  f.dm = &dm;
  f.chain = suite_testing::StartedChain(data + "/");
  frame::ApplySuiteConfig(f);
  maintenance::jobedit::JobFiles files;
  const std::pair<int (*)(frame::Frame&, frame::DataFile&), frame::DataFile*> opened[] = {
      {maintenance::jobedit::OpenJobFile, &files.job},
      {maintenance::jobedit::OpenClientFile, &files.client},
      {maintenance::jobedit::OpenSharedJobFile, &files.shared_job},
      {maintenance::jobedit::OpenJobTextFile, &files.job_text}};
  for (const auto& [routine, file] : opened) {
    // The access routines take their operation from f.data.op, so it is set before each call, here
    // and in the writes below.
    f.data.op = platform::kOpOpen;
    if (routine(f, *file) != 0) return 2;
  }
  maintenance::jobedit::JobFilesStore store(f, files);
  const std::string client = "AWR" + std::to_string(writer);
  // Keys this writer has added and not yet chosen for deletion, oldest first.
  std::vector<std::string> live;
  // The limit keeps the number within four digits, and so the key within eight characters.
  for (int n = 1; n < 9999; ++n) {
    // This is both the pause of up to 1 ms between writes and the stop signal: nothing is ever
    // written to the pipe, but once its last write end is closed poll reports the hang-up, even
    // though only POLLIN was asked for.
    pollfd p{stop, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) break;
    std::string line;
    // Every fourth turn deletes the oldest live job. If writer 0 has added AWR00001 to AWR00003 in
    // turns 1 to 3, turn 4 deletes AWR00001 and no job numbered 4 is made.
    if (n % 4 == 0 && !live.empty()) {
      const std::string key = live.front();
      live.erase(live.begin());
      maintenance::jobedit::JobWrite w;
      w.job = Job(key);
      const auto plan = maintenance::jobedit::PlanDeleteDependents(store, w);
      const auto out = maintenance::jobedit::WriteJobWithDependents(store, plan, [&] {
        files.job.record = Job(key);
        // The job is read first so that the delete has a current record to act on; if it cannot be
        // read, the delete is not tried and the job counts as not written.
        f.data.op = platform::kOpGetEqual;
        if (maintenance::jobedit::OpenJobFile(f, files.job) != 0) return 1;
        f.data.op = platform::kOpDelete;
        return maintenance::jobedit::OpenJobFile(f, files.job);
      });
      // K marks a job whose delete did not happen. The parent passes over it, so the key stays
      // among those it expects to find.
      line = (out.job_written ? "D " : "K ") + key + "\n";
    } else {
      const std::string key = Key(client, n);
      maintenance::jobedit::JobWrite w;
      w.job = Job(key);
      const auto plan = maintenance::jobedit::PlanAddDependents(store, w);
      if (plan.refused) return 3;
      const auto out = maintenance::jobedit::WriteJobWithDependents(store, plan, [&] {
        // The job is written a moment after its secondary record, as on a
        // slow disk: the purge meets such half-written adds.
        ::usleep(30 * 1000);
        files.job.record = Job(key);
        f.data.op = platform::kOpInsert;
        return maintenance::jobedit::OpenJobFile(f, files.job);
      });
      // Only a job really written may be picked for a later delete; a failed add is reported as N
      // and forgotten.
      if (out.job_written) live.push_back(key);
      line = (out.job_written ? "A " : "N ") + key + "\n";
    }
    // The line goes out in a single write: a pipe keeps so short a write in one piece, so lines of
    // different writers cannot mix.
    if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
  }
  return 0;
}

// Runs a purge while three processes add and delete jobs, then compares the files with what the
// writers reported. Each writer has its own client, so no two of them touch the same job.
TEST(JobPurgeProgram, TheJobProgramsWritesBesideAPurgeLoseNothing) {
  TempDir work;
  const std::string data = DataDirectory(work);
  suite_testing::MakeDataFiles(data, {"XQJOB", "JOB", "CLIENT", "JOBTEXT", "THMASTER", "PRMAST"});
  std::vector<std::string> clients, shared, jobs;
  for (int w = 0; w < kWriters; ++w)
    clients.push_back(suite_testing::Record(302, {{1, "AWR" + std::to_string(w)}, {173, "0001"}}));
  // The purge gets 300 records to go through, half of them to delete, while the writers are at
  // work.
  for (int n = 1; n <= 150; ++n) {
    shared.push_back(SharedJob(Key("GONE", n)));
    shared.push_back(SharedJob(Key("LIVE", n)));
    jobs.push_back(Job(Key("LIVE", n)));
  }
  suite_testing::InsertRecords(data, "CLIENT", clients);
  suite_testing::InsertRecords(data, "XQJOB", shared);
  suite_testing::InsertRecords(data, "JOB", jobs);

  // Both pipes must exist before the forks, so that the writers inherit them.
  int stop[2], report[2];
  ASSERT_EQ(::pipe(stop), 0);
  ASSERT_EQ(::pipe(report), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child closes the ends it does not use; a kept copy of the stop pipe's write end would
    // hide the parent's close from the writers. It leaves by _exit, so the test program's own exit
    // steps do not run in it.
    if (pid == 0) {
      ::close(stop[1]);
      ::close(report[0]);
      ::_exit(RunWriter(data, w, stop[0], report[1]));
    }
    writers.push_back(pid);
  }
  ::close(stop[0]);
  ::close(report[1]);
  ::usleep(100 * 1000);  // the writers under way
  const auto purge = RunHeadless("jobpurge", work.path(), PurgeChain(data), "");
  ::usleep(100 * 1000);
  ::close(stop[1]);
  std::string reported;
  char buffer[4096];
  // Reading ends when the last writer has closed its end. It comes before the wait for the
  // writers, since one blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  for (pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(purge.exit_status, 0);

  KeySet added;
  // A line is 11 bytes: the letter, a space, the eight-character key and the newline. Each
  // writer's lines keep their order, so a job's A is met before its D.
  for (std::size_t at = 0; at + 10 <= reported.size(); at += 11) {
    const std::string key = reported.substr(at + 2, 8);
    if (reported[at] == 'A') added.insert(key);
    if (reported[at] == 'D') added.erase(key);
  }
  // Without a surviving job the first loop below would pass with nothing checked.
  EXPECT_GT(added.size(), 0u);
  const KeySet in_job = AsSet(Keys(suite_testing::ReadRecords(data, "JOB")));
  const KeySet in_shared = AsSet(Keys(suite_testing::ReadRecords(data, "XQJOB")));
  for (const std::string& key : added) EXPECT_TRUE(in_job.count(key)) << "job lost: " << key;
  // Taken from JOB itself, so this covers the LIVE jobs as well as those the writers added.
  for (const std::string& key : in_job) EXPECT_TRUE(in_shared.count(key)) << "secondary record lost: " << key;
  for (int n = 1; n <= 150; ++n) EXPECT_FALSE(in_shared.count(Key("GONE", n))) << n;
}

}  // namespace
}  // namespace utilities::jobpurge
