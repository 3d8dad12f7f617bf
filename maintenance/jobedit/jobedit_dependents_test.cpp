/*
 * Checks which changes are planned for a job's dependent records, that they are applied in order,
 * and that they are put back when a write fails. A typical test fills an in-memory FakeStore, gets
 * a plan from one of the Plan functions and hands it to WriteJobWithDependents with a lambda that
 * stands for the job's own write and answers its status. Failures are armed in the store's fail
 * map and used up by the first matching call, so the undo meets a working file unless it has an
 * entry of its own. Comparing the whole store before and after shows whether anything was left
 * changed.
 */
#include "maintenance/jobedit/jobedit_dependents.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "frame/records/client_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/jt_master_record.h"
#include "frame/records/shared_job_record.h"

namespace maintenance::jobedit {
namespace {

using frame::records::ClientRecord;
using frame::records::EstimateRecord;
using frame::records::JobRecord;
using frame::records::JobTextRecord;
using frame::records::SharedJobRecord;
using Kind = DependentChange::Kind;

// The dependent files in memory, keyed as the real files are; any operation
// on a file can be made to fail with a status.
class FakeStore : public DependentStore {
 public:
  enum Op { kRead, kReadAll, kInsert, kUpdate, kDelete };

  std::map<DependentFile, std::map<std::string, std::string>> files;
  std::map<std::pair<DependentFile, Op>, int> fail;  // the status to answer
  // Calls through the DependentStore interface, failed ones included; Put and Has do not count.
  int calls = 0;

  // Length of the key at the front of a record: 4 for a client ("0012"), 11 for a ticket
  // ("00120040001"), 8 for the others ("00120040").
  static int KeyLength(DependentFile f) { return f == DependentFile::kClient ? 4 : f == DependentFile::kTicket ? 11 : 8; }
  // Goes straight to the map: it replaces a record with the same key and neither counts as a call
  // nor uses up an armed failure.
  void Put(DependentFile f, const std::string& record) { files[f][record.substr(0, KeyLength(f))] = record; }
  // Looks with find, because operator[] would add an empty map for a file that was never used.
  bool Has(DependentFile f, const std::string& key) {
    auto it = files.find(f);
    return it != files.end() && it->second.count(key) != 0;
  }

  // Answers 4 when the key is absent and leaves `record` untouched then. Indexing files[f] may add
  // an empty map for the file, which Contents drops again.
  int Read(DependentFile f, const std::string& key, std::string& record) override {
    if (int s = Failing(f, kRead)) return s;
    auto it = files[f].find(key);
    if (it == files[f].end()) return 4;
    record = it->second;
    return 0;
  }
  // Starts at the first key not below the prefix and stops at the first that no longer begins with
  // it: "00120040" takes "00120040001" and ends at "00120041001". The limit is held against the
  // size of `records`, so anything already in the vector counts towards it.
  int ReadAll(DependentFile f, const std::string& prefix, int limit,
              std::vector<std::string>& records) override {
    if (int s = Failing(f, kReadAll)) return s;
    for (auto it = files[f].lower_bound(prefix);
         it != files[f].end() && it->first.compare(0, prefix.size(), prefix) == 0 &&
         static_cast<int>(records.size()) < limit;
         ++it)
      records.push_back(it->second);
    return 0;
  }
  // Answers 5 for a key already present and keeps the old record, so a plan that inserts over an
  // existing record shows up as a failure.
  int Insert(DependentFile f, const std::string& record) override {
    if (int s = Failing(f, kInsert)) return s;
    const std::string key = record.substr(0, KeyLength(f));
    if (Has(f, key)) return 5;
    files[f][key] = record;
    return 0;
  }
  int Update(DependentFile f, const std::string& key, const std::string& record) override {
    if (int s = Failing(f, kUpdate)) return s;
    if (!Has(f, key)) return 4;
    files[f][key] = record;
    return 0;
  }
  int Delete(DependentFile f, const std::string& key) override {
    if (int s = Failing(f, kDelete)) return s;
    return files[f].erase(key) ? 0 : 4;
  }

 private:
  // Each interface call passes here before it touches the data, so an armed failure leaves the
  // file unchanged.
  int Failing(DependentFile f, Op op) {
    ++calls;
    // A failure answers once: the undo that follows finds the file working.
    auto it = fail.find({f, op});
    if (it == fail.end()) return 0;
    const int status = it->second;
    fail.erase(it);
    return status;
  }
};

// Builds a blank-filled job record. JobRecord writes into the string it is constructed on, which
// is why setting fields through the const `j` fills `r`. The date, time and charging terms are
// fixed so that tests can expect exact values in the records derived from the job.
std::string Job(const std::string& client, const std::string& number, const std::string& title,
                const std::string& status = "B") {
  std::string r(JobRecord::kLength, ' ');
  const JobRecord j(r);
  j.set_client_code(client);
  j.set_job_number(number);
  j.set_title_line1(title);
  j.set_job_status(status);
  j.set_changed_month("06");
  j.set_changed_day("15");
  j.set_changed_year("26");
  j.set_changed_hour("10");
  j.set_changed_minute("30");
  j.set_account_executive("007");
  j.set_fixed_markup_percent("17.50");
  j.set_time_charge_code("F");
  j.set_fixed_hourly_rate("95.00");
  return r;
}
std::string Client(const std::string& code, const std::string& next) {
  std::string r(ClientRecord::kLength, ' ');
  const ClientRecord c(r);
  c.set_client_code(code);
  c.set_next_job_number(next);
  return r;
}
// Blank lines are 75 spaces, not empty strings. `first` is stored without padding, so
// JobTextRecordFor also meets a line shorter than 75.
std::array<std::string, 15> Lines(const std::string& first = "") {
  std::array<std::string, 15> lines;
  lines.fill(std::string(75, ' '));
  if (!first.empty()) lines[0] = first;
  return lines;
}

// Drops files that hold no record: a read of an unused file or the delete of a last record leaves
// an empty map behind, and two stores with the same records would otherwise compare unequal.
std::map<DependentFile, std::map<std::string, std::string>> Contents(const FakeStore& s) {
  auto out = s.files;
  std::erase_if(out, [](const auto& file) { return file.second.empty(); });
  return out;
}

JobWrite Write(const std::string& job, const std::array<std::string, 15>& lines,
               const std::string& before = "") {
  JobWrite w;
  w.job = job;
  w.text_lines = lines;
  w.record_before_change = before;
  return w;
}
JobWrite WithTickets(JobWrite w) {
  w.ticket_option = true;
  w.remove_tickets_on_close = true;
  return w;
}

struct Fixture : ::testing::Test {
  FakeStore store;
  void SetUp() override { store.Put(DependentFile::kClient, Client("0012", "0040")); }
  std::string ClientNext() {
    std::string c = store.files[DependentFile::kClient]["0012"];
    return ClientRecord(c).next_job_number();
  }
  // What every file holds, to compare before and after a failed write.
  std::map<DependentFile, std::map<std::string, std::string>> Snapshot() { return Contents(store); }
};

using AddDependents = Fixture;

TEST_F(AddDependents, NewJobWritesClientSecondaryRecordAndText) {
  const JobWrite w = Write(Job("0012", "0042", "Spring catalogue"), Lines("Net 30 days"));
  const DependentPlan plan = PlanAddDependents(store, w);
  ASSERT_FALSE(plan.refused);
  int job_writes = 0;
  const WriteOutcome out = WriteJobWithDependents(store, plan, [&] { return ++job_writes, 0; });
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(out.job_written);
  EXPECT_EQ(job_writes, 1);
  // Job 0042 is past the client's next number 0040, so the next number becomes 42 + 1 = 0043.
  EXPECT_EQ(ClientNext(), "0043");
  std::string x = store.files[DependentFile::kSharedJob]["00120042"];
  const SharedJobRecord xr(x);
  EXPECT_EQ(xr.title().substr(0, 16), "Spring catalogue");
  EXPECT_EQ(xr.changed_year() + xr.changed_month() + xr.changed_day(), "260615");  // YYMMDD
  std::string t = store.files[DependentFile::kJobText]["00120042"];
  EXPECT_EQ(JobTextRecord(t).line(1).substr(0, 11), "Net 30 days");
  EXPECT_EQ(t.size(), static_cast<std::size_t>(JobTextRecord::kLength));
}

TEST_F(AddDependents, BlankTextRemovesALeftOverTextAndNoClientMeansNoWrite) {
  // A text already on file under the new job's key: with 15 blank lines to write, the plan has to
  // delete it rather than leave it attached to the new job.
  store.Put(DependentFile::kJobText, JobTextRecordFor(Job("0012", "0038", "x"), Lines("old")));
  const DependentPlan plan = PlanAddDependents(store, Write(Job("0012", "0038", "T"), Lines()));
  ASSERT_FALSE(plan.refused);
  ASSERT_EQ(WriteJobWithDependents(store, plan, [] { return 0; }).status, 0);
  EXPECT_FALSE(store.Has(DependentFile::kJobText, "00120038"));
  EXPECT_EQ(ClientNext(), "0040");  // job 0038 is below the next number

  const int calls = store.calls;
  const DependentPlan none = PlanAddDependents(store, Write(Job("0099", "0001", "T"), Lines()));
  EXPECT_TRUE(none.refused);
  EXPECT_TRUE(none.changes.empty());
  EXPECT_EQ(store.calls, calls + 1);  // only the client was read
}

// A duplicate job: the insert fails with status 5 after the dependents were
// written; the existing job's records and the client are as they were.
TEST_F(AddDependents, DuplicateJobLeavesTheExistingJobsRecords) {
  const std::string existing = Job("0012", "0042", "Existing job");
  store.Put(DependentFile::kSharedJob, SharedJobRecordFor(existing));
  store.Put(DependentFile::kJobText, JobTextRecordFor(existing, Lines("Existing text")));
  const auto before = Snapshot();
  // Both records exist, so the plan has to carry updates; an insert would answer 5 itself and set
  // failed_dependent.
  const DependentPlan plan = PlanAddDependents(store, Write(Job("0012", "0042", "Intruder"), Lines("New")));
  const WriteOutcome out = WriteJobWithDependents(store, plan, [] { return 5; });
  EXPECT_EQ(out.status, 5);
  EXPECT_FALSE(out.job_written);
  EXPECT_FALSE(out.failed_dependent);
  EXPECT_TRUE(out.undo_complete);
  EXPECT_EQ(Snapshot(), before);
}

// Each dependent write that fails stops the write: nothing after it is
// written, the job is not written, what was written is undone.
TEST_F(AddDependents, EachFailingWriteIsReportedAndUndone) {
  // Makes the secondary record's change an update, as the table below expects; the text has no
  // record yet, so its change is an insert.
  store.Put(DependentFile::kSharedJob, SharedJobRecordFor(Job("0012", "0042", "Old title")));
  const std::tuple<DependentFile, FakeStore::Op, int> failures[] = {
      {DependentFile::kClient, FakeStore::kUpdate, 80},
      {DependentFile::kSharedJob, FakeStore::kUpdate, 80},
      {DependentFile::kJobText, FakeStore::kInsert, 33},
  };
  // The failing step comes later from round to round: first nothing, then the client, then the
  // client and the secondary record have been applied when it strikes, so the undo has more to do
  // each time.
  for (const auto& [file, op, status] : failures) {
    SCOPED_TRACE(std::string(DependentFileName(file)) + " op " + std::to_string(op));
    FakeStore s = store;
    const auto before = Contents(s);
    const DependentPlan plan = PlanAddDependents(s, Write(Job("0012", "0042", "T"), Lines("Text")));
    s.fail[{file, op}] = status;
    bool job_written = false;
    const WriteOutcome out = WriteJobWithDependents(s, plan, [&] { return job_written = true, 0; });
    EXPECT_EQ(out.status, status);
    EXPECT_TRUE(out.failed_dependent);
    EXPECT_EQ(out.failed.file, file);
    EXPECT_FALSE(job_written);
    EXPECT_TRUE(out.undo_complete);
    EXPECT_EQ(Contents(s), before);
  }
}

// An undo that fails too is reported, so the caller knows the files were
// not all put back.
TEST_F(AddDependents, FailedUndoIsReported) {
  const DependentPlan plan = PlanAddDependents(store, Write(Job("0012", "0042", "T"), Lines("Text")));
  // The secondary record is inserted, the text insert fails, and deleting
  // the secondary record again fails too.
  store.fail[{DependentFile::kJobText, FakeStore::kInsert}] = 33;
  // Undoing an insert is a delete, so this entry waits unused until the undo reaches the secondary
  // record.
  store.fail[{DependentFile::kSharedJob, FakeStore::kDelete}] = 30;
  bool job_written = false;
  const WriteOutcome out = WriteJobWithDependents(store, plan, [&] { return job_written = true, 0; });
  EXPECT_EQ(out.status, 33);
  EXPECT_FALSE(job_written);
  EXPECT_FALSE(out.undo_complete);
  // The undo goes on past the step that failed: the client's update is still taken back, from 0043
  // to 0040.
  EXPECT_EQ(ClientNext(), "0040");  // what could be undone was
}

using ChangeDependents = Fixture;

TEST_F(ChangeDependents, RewritesSecondaryRecordTextAndEstimate) {
  const std::string before = Job("0012", "0040", "Old title");
  std::string after = Job("0012", "0040", "New title");
  JobRecord(after).set_fixed_hourly_rate("99.00");
  store.Put(DependentFile::kSharedJob, SharedJobRecordFor(before));
  store.Put(DependentFile::kJobText, JobTextRecordFor(before, Lines("Old text")));
  // Filling with 'k' makes stray writes visible: a byte outside the fields the plan sets must
  // still be 'k', as the check of byte 100 below expects.
  std::string estimate(EstimateRecord::kLength, 'k');  // the owner's bytes stay
  EstimateRecord(estimate).set_client_code("0012");
  EstimateRecord(estimate).set_job_number("0040");
  store.Put(DependentFile::kEstimate, estimate);

  JobWrite w = Write(after, Lines(), before);
  w.estimate_option = true;
  const DependentPlan plan = PlanChangeDependents(store, w);
  ASSERT_FALSE(plan.refused);
  ASSERT_EQ(WriteJobWithDependents(store, plan, [] { return 0; }).status, 0);
  std::string x = store.files[DependentFile::kSharedJob]["00120040"];
  EXPECT_EQ(SharedJobRecord(x).title().substr(0, 9), "New title");
  EXPECT_FALSE(store.Has(DependentFile::kJobText, "00120040"));  // all lines blank
  std::string e = store.files[DependentFile::kEstimate]["00120040"];
  const EstimateRecord er(e);
  EXPECT_EQ(er.hourly_rate(), "99.00 ");
  EXPECT_EQ(er.account_executive(), "007");
  EXPECT_EQ(er.markup_percent(), "17.50 ");
  EXPECT_EQ(er.time_charge_code(), "F");
  EXPECT_EQ(er.changed_month() + er.changed_day() + er.changed_year() + er.changed_hour() +
                er.changed_minute(),
            "0615261030");
  EXPECT_EQ(e[100], 'k');
}

// Only the client is in the store. The absent secondary record turns the rewrite into an insert,
// the absent estimate yields no change, and neither refuses the plan.
TEST_F(ChangeDependents, MissingSecondaryRecordIsInsertedAndNoEstimateIsNoError) {
  const std::string job = Job("0012", "0040", "Title");
  JobWrite w = Write(job, Lines("Text"), Job("0012", "0040", "Other"));
  w.estimate_option = true;
  const DependentPlan plan = PlanChangeDependents(store, w);
  ASSERT_FALSE(plan.refused);
  ASSERT_EQ(WriteJobWithDependents(store, plan, [] { return 0; }).status, 0);
  EXPECT_TRUE(store.Has(DependentFile::kSharedJob, "00120040"));
  EXPECT_TRUE(store.Has(DependentFile::kJobText, "00120040"));
  EXPECT_FALSE(store.Has(DependentFile::kEstimate, "00120040"));
}

// The client code is the same and only the number moves, from 0040 to 0041; half of the key is
// enough for a refusal.
TEST_F(ChangeDependents, KeyChangeIsRefusedBeforeAnythingIsWritten) {
  const DependentPlan plan =
      PlanChangeDependents(store, Write(Job("0012", "0041", "T"), Lines("x"), Job("0012", "0040", "T")));
  EXPECT_TRUE(plan.refused);
  EXPECT_EQ(plan.message, kKeyChangeMessage);
  EXPECT_TRUE(plan.changes.empty());
}

// `key11` must be exactly 11 characters, padded with blanks where needed, because replace puts in
// the whole string and another length would change the size of the record.
std::string Ticket(const std::string& key11) {
  std::string r(frame::records::JtMasterRecord::kLength, ' ');
  r.replace(0, 11, key11);
  return r;
}

// Three tickets belong to job 0040, one of them with blanks in the last three places, and one to
// 0041. The plan has to take the first three and leave the fourth, so 4 - 3 = 1 ticket remains.
// Closing is status C; status F, tried at the end, removes nothing.
TEST_F(ChangeDependents, ClosingRemovesEveryTicketAndTheIndex) {
  for (const char* k : {"00120040   ", "00120040001", "00120040002", "00120041001"})
    store.Put(DependentFile::kTicket, Ticket(k));
  store.Put(DependentFile::kTicketIndex, "00120040");
  store.Put(DependentFile::kTicketIndex, "00120041");
  const std::string before = Job("0012", "0040", "T", "B");
  JobWrite w = WithTickets(Write(Job("0012", "0040", "T", "C"), Lines(), before));
  const DependentPlan plan = PlanChangeDependents(store, w);
  ASSERT_EQ(WriteJobWithDependents(store, plan, [] { return 0; }).status, 0);
  EXPECT_EQ(store.files[DependentFile::kTicket].size(), 1u);
  EXPECT_TRUE(store.Has(DependentFile::kTicket, "00120041001"));  // another job's
  EXPECT_FALSE(store.Has(DependentFile::kTicketIndex, "00120040"));
  EXPECT_TRUE(store.Has(DependentFile::kTicketIndex, "00120041"));

  // Without the control's "Y", or for another status, no ticket goes.
  store.Put(DependentFile::kTicket, Ticket("00120040001"));
  // From here on the changes are only planned, not applied. The text is blank and none is on file,
  // so it adds no change and a single one is left.
  w.remove_tickets_on_close = false;
  EXPECT_TRUE(PlanChangeDependents(store, w).changes.size() == 1u);  // XQJOB only
  w.remove_tickets_on_close = true;
  w.job = Job("0012", "0040", "T", "F");
  EXPECT_TRUE(PlanChangeDependents(store, w).changes.size() == 1u);
}

// A ticket that cannot be deleted stops the write (no endless retry); the
// tickets already deleted come back and the job stays as it was.
TEST_F(ChangeDependents, RefusedTicketDeleteIsBoundedAndUndone) {
  for (const char* k : {"00120040001", "00120040002"}) store.Put(DependentFile::kTicket, Ticket(k));
  const JobWrite w =
      WithTickets(Write(Job("0012", "0040", "T", "C"), Lines(), Job("0012", "0040", "T", "B")));
  const DependentPlan plan = PlanChangeDependents(store, w);
  const auto before = Snapshot();
  // Met by the first ticket delete. With nothing applied before it there is nothing to undo, so a
  // single retry would already break the limit of one call below.
  store.fail[{DependentFile::kTicket, FakeStore::kDelete}] = 80;
  bool job_written = false;
  const int calls = store.calls;
  const WriteOutcome out = WriteJobWithDependents(store, plan, [&] { return job_written = true, 0; });
  EXPECT_EQ(out.status, 80);
  EXPECT_EQ(out.failed.file, DependentFile::kTicket);
  EXPECT_FALSE(job_written);
  EXPECT_LE(store.calls - calls, 1);
  EXPECT_EQ(Snapshot(), before);

  // A ticket scan that cannot be read refuses the write, and says so.
  store.fail[{DependentFile::kTicket, FakeStore::kReadAll}] = 3;
  const DependentPlan unread = PlanChangeDependents(store, w);
  EXPECT_TRUE(unread.refused);
  EXPECT_TRUE(unread.changes.empty());
  EXPECT_NE(unread.message.find("JTMASTER"), std::string::npos) << unread.message;
}

// Every message about the dependent records is on row 23 whole: at most
// 80 characters, ending in the key to press, whatever file and status.
TEST(DependentMessages, FitTheRow) {
  const DependentFile files[] = {DependentFile::kClient,  DependentFile::kJobText,
                                 DependentFile::kSharedJob, DependentFile::kTicket,
                                 DependentFile::kTicketIndex, DependentFile::kEstimate};
  const std::optional<Kind> kinds[] = {std::nullopt, Kind::kInsert, Kind::kUpdate, Kind::kDelete};
  std::vector<std::string> messages = {DependentsNotRestoredMessage("WXYZ", "9999")};
  // 6 files by 4 kinds by 5 statuses by 2 job writes give 240 messages, 241 with the one above.
  // The statuses include a negative one and one of ten digits, so that a number spelled out in the
  // text is tried at its longest.
  for (DependentFile file : files)
    for (const auto& kind : kinds)
      for (int status : {3, 85, 255, -32768, 2147483647})
        for (JobWriteKind job : {JobWriteKind::kSave, JobWriteKind::kDelete}) {
          messages.push_back(DependentFailureMessage(file, kind, status, job));
          EXPECT_NE(messages.back().find(DependentFileName(file)), std::string::npos);
        }
  for (const std::string& m : messages) {
    EXPECT_LE(m.size(), 80u) << m;
    EXPECT_TRUE(m.ends_with("Press <Esc>.")) << m;
  }
  EXPECT_EQ(TicketRemovalText("0012", "0040"), "Removing Job Ticket and any tasks for 0012-0040...");
}

// The text write fails: the secondary record is not written. The estimate
// update fails: reported, not taken as success. The job write fails (80):
// every dependent change is undone.
TEST_F(ChangeDependents, EachStatusIsTested) {
  const std::string before = Job("0012", "0040", "Old");
  store.Put(DependentFile::kSharedJob, SharedJobRecordFor(before));
  std::string estimate(EstimateRecord::kLength, ' ');
  estimate.replace(0, 8, "00120040");
  store.Put(DependentFile::kEstimate, estimate);
  JobWrite w = Write(Job("0012", "0040", "New"), Lines("Text"), before);
  w.estimate_option = true;
  const auto snapshot = Snapshot();
  // One plan serves all four writes below. That works because each failed write puts the store
  // back to the state the plan was read from.
  const DependentPlan plan = PlanChangeDependents(store, w);

  store.fail[{DependentFile::kJobText, FakeStore::kInsert}] = 33;
  WriteOutcome out = WriteJobWithDependents(store, plan, [] { return 0; });
  EXPECT_EQ(out.failed.file, DependentFile::kJobText);
  EXPECT_EQ(Snapshot(), snapshot);  // XQJOB untouched, the estimate back

  store.fail[{DependentFile::kEstimate, FakeStore::kUpdate}] = 80;
  out = WriteJobWithDependents(store, plan, [] { return 0; });
  EXPECT_EQ(out.status, 80);
  EXPECT_EQ(out.failed.file, DependentFile::kEstimate);
  EXPECT_EQ(Snapshot(), snapshot);

  // No failure is armed any more, so the dependent changes succeed and the 80 comes from the job
  // write itself; failed_dependent tells the two cases apart.
  out = WriteJobWithDependents(store, plan, [] { return 80; });
  EXPECT_EQ(out.status, 80);
  EXPECT_FALSE(out.failed_dependent);
  EXPECT_EQ(Snapshot(), snapshot);

  out = WriteJobWithDependents(store, plan, [] { return 0; });
  EXPECT_EQ(out.status, 0);
  // The successful write does change the store, which shows that the equal snapshots above came
  // from the undo and not from an empty plan.
  EXPECT_NE(Snapshot(), snapshot);
}

using DeleteDependents = Fixture;

TEST_F(DeleteDependents, TicketsAndTextGoTheSecondaryRecordStays) {
  const std::string job = Job("0012", "0040", "T");
  store.Put(DependentFile::kTicket, Ticket("00120040001"));
  store.Put(DependentFile::kTicketIndex, "00120040");
  store.Put(DependentFile::kJobText, JobTextRecordFor(job, Lines("t")));
  store.Put(DependentFile::kSharedJob, SharedJobRecordFor(job));
  const JobWrite w = WithTickets(Write(job, Lines(), job));
  const DependentPlan plan = PlanDeleteDependents(store, w);
  const auto before = Snapshot();
  // The job delete is refused (changed by another workstation): all back.
  EXPECT_EQ(WriteJobWithDependents(store, plan, [] { return 80; }).status, 80);
  // A deleted record can only come back from the `before` copy in its change, so the plan must
  // hold the ticket, its index record and the text whole.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(WriteJobWithDependents(store, plan, [] { return 0; }).status, 0);
  EXPECT_TRUE(store.files[DependentFile::kTicket].empty());
  EXPECT_FALSE(store.Has(DependentFile::kTicketIndex, "00120040"));
  EXPECT_FALSE(store.Has(DependentFile::kJobText, "00120040"));
  EXPECT_TRUE(store.Has(DependentFile::kSharedJob, "00120040"));
}

TEST_F(DeleteDependents, RefusedTextDeleteIsReported) {
  const std::string job = Job("0012", "0040", "T");
  store.Put(DependentFile::kJobText, JobTextRecordFor(job, Lines("t")));
  const DependentPlan plan = PlanDeleteDependents(store, Write(job, Lines(), job));
  store.fail[{DependentFile::kJobText, FakeStore::kDelete}] = 80;
  bool job_deleted = false;
  const WriteOutcome out = WriteJobWithDependents(store, plan, [&] { return job_deleted = true, 0; });
  EXPECT_TRUE(out.failed_dependent);
  EXPECT_EQ(out.failed.file, DependentFile::kJobText);
  // The failed change comes back with its file and kind, the two things DependentFailureMessage
  // needs besides the status.
  EXPECT_EQ(out.failed.kind, Kind::kDelete);
  EXPECT_FALSE(job_deleted);
}

}  // namespace
}  // namespace maintenance::jobedit
