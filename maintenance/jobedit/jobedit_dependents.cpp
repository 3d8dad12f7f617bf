/*
 * Plans and carries out the writes to related files that go with adding, changing or deleting a
 * job. The Plan functions read the store and collect changes, each with its key and the record
 * before and after, without writing anything. WriteJobWithDependents then applies the list in
 * order, writes the job record, and on a failure takes the applied changes back. The caller has to
 * look at the plan's refused flag first, because the write function does not test it.
 */
#include "maintenance/jobedit/jobedit_dependents.h"

#include <algorithm>

#include "frame/records/client_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/field.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/jt_master_record.h"
#include "frame/records/shared_job_record.h"
#include "maintenance/jobedit/jobedit_client_rules.h"
#include "maintenance/jobedit/jobedit_field_rules.h"
#include "platform/text/text.h"

namespace maintenance::jobedit {

namespace {

using frame::records::ClientRecord;
using frame::records::EstimateRecord;
using frame::records::JobRecord;
using frame::records::JobTextRecord;
using frame::records::SharedJobRecord;
using Kind = DependentChange::Kind;

std::string JobKey(const std::string& job) { return job.substr(0, 8); }

// A copy of the job record, so that views can read it without a buffer of
// the caller's.
std::string Padded(const std::string& job) { return platform::text::PadOrCut(job, JobRecord::kLength); }

// The client's next job number after an added job: refused when the client
// is not on file.
bool PlanClientNextNumber(DependentStore& store, const std::string& job, DependentPlan& plan) {
  std::string job_copy = Padded(job);
  const JobRecord j(job_copy);
  std::string client;
  if (store.Read(DependentFile::kClient, j.client_code(), client) != 0) return false;
  std::string after = client;
  // c writes into after, while client keeps the record as it was read; undo needs that earlier
  // image.
  const ClientRecord c(after);
  const auto next = AdvancedNextJobNumber(j.job_number(), c.next_job_number());
  // After a wrap the number may already be right: job "9999" with client next "0001" gives "0001"
  // again, and no update is planned.
  if (next && *next != c.next_job_number()) {
    c.set_next_job_number(*next);
    plan.changes.push_back({DependentFile::kClient, Kind::kUpdate, j.client_code(), client, after});
  }
  return true;
}

// The plan follows from whether the job has text and whether a record is found: insert, update if
// the content differs, delete if the text was emptied, or nothing if there is neither.
void PlanJobText(DependentStore& store, const JobWrite& w, DependentPlan& plan) {
  const std::string key = JobKey(w.job);
  std::string found;
  const bool exists = store.Read(DependentFile::kJobText, key, found) == 0;
  if (AnyTextLine(w.text_lines)) {
    const std::string record = JobTextRecordFor(w.job, w.text_lines);
    if (!exists)
      plan.changes.push_back({DependentFile::kJobText, Kind::kInsert, key, "", record});
    else if (found != record)
      plan.changes.push_back({DependentFile::kJobText, Kind::kUpdate, key, found, record});
  } else if (exists) {
    plan.changes.push_back({DependentFile::kJobText, Kind::kDelete, key, found, ""});
  }
}

// Written anew: inserted when missing, otherwise replaced in place (an
// update, so that the record is never missing between two writes).
void PlanSharedJob(DependentStore& store, const JobWrite& w, DependentPlan& plan) {
  const std::string key = JobKey(w.job);
  const std::string record = SharedJobRecordFor(w.job);
  std::string found;
  if (store.Read(DependentFile::kSharedJob, key, found) != 0) {
    plan.changes.push_back({DependentFile::kSharedJob, Kind::kInsert, key, "", record});
  } else {
    // Planned even when the record has not changed, unlike the job text.
    plan.changes.push_back({DependentFile::kSharedJob, Kind::kUpdate, key, found, record});
  }
}

// Every ticket and task of the job, then its ticket index record. A scan
// that cannot be read refuses the write rather than leave tickets behind.
bool PlanRemoveTickets(DependentStore& store, const JobWrite& w, JobWriteKind kind,
                       DependentPlan& plan) {
  // Both options have to be on. Otherwise the tickets stay untouched, and that counts as success,
  // not as a refusal.
  if (!w.ticket_option || !w.remove_tickets_on_close) return true;
  plan.removes_tickets = true;
  const std::string key = JobKey(w.job);
  std::vector<std::string> tickets;
  if (const int status = store.ReadAll(DependentFile::kTicket, key, kMaxTicketRecords, tickets);
      status != 0) {
    // A refused plan is left without changes, so that no part of it can be applied.
    plan.changes.clear();
    plan.refused = true;
    plan.message = DependentFailureMessage(DependentFile::kTicket, std::nullopt, status, kind);
    return false;
  }
  // Each ticket record is deleted under the key it holds itself, since the job key selects the
  // whole group. Its full text is kept so that undo can insert it again.
  for (const std::string& t : tickets)
    plan.changes.push_back(
        {DependentFile::kTicket, Kind::kDelete,
         frame::records::GetField(t, frame::records::JtMasterRecord::key_field), t, ""});
  // The index is planned after the tickets; undo runs backwards and so puts it back before them.
  std::string index;
  if (store.Read(DependentFile::kTicketIndex, key, index) == 0)
    plan.changes.push_back({DependentFile::kTicketIndex, Kind::kDelete, key, index, ""});
  return true;
}

void PlanRefreshEstimate(DependentStore& store, const JobWrite& w, DependentPlan& plan) {
  if (!w.estimate_option) return;
  if (w.job == w.record_before_change) return;
  // An empty earlier record also ends here, because its key is "" and differs from the job's.
  if (JobKey(w.job) != JobKey(w.record_before_change)) return;
  const std::string key = JobKey(w.job);
  std::string estimate;
  if (store.Read(DependentFile::kEstimate, key, estimate) != 0) return;  // no estimate: fine
  std::string after = estimate;
  std::string job_copy = Padded(w.job);
  const JobRecord j(job_copy);
  const EstimateRecord e(after);
  e.set_account_executive(j.account_executive());
  e.set_markup_percent(j.fixed_markup_percent());
  e.set_time_charge_code(j.time_charge_code());
  e.set_hourly_rate(j.fixed_hourly_rate());
  e.set_changed_month(j.changed_month());
  e.set_changed_day(j.changed_day());
  e.set_changed_year(j.changed_year());
  e.set_changed_hour(j.changed_hour());
  e.set_changed_minute(j.changed_minute());
  // Compared after all the fields are set, so an estimate that already agrees causes no write.
  if (after != estimate)
    plan.changes.push_back({DependentFile::kEstimate, Kind::kUpdate, key, estimate, after});
}

// An insert passes no separate key, so the new record itself has to contain it.
int Apply(DependentStore& store, const DependentChange& c) {
  switch (c.kind) {
    case Kind::kInsert:
      return store.Insert(c.file, c.after);
    case Kind::kUpdate:
      return store.Update(c.file, c.key, c.after);
    case Kind::kDelete:
      return store.Delete(c.file, c.key);
  }
  // Counts as a failed write, since the caller takes 0 alone as success.
  return 1;
}

// Reverses one applied change from its before image, which is why a plan has to carry the complete
// old record for updates and deletes.
int Undo(DependentStore& store, const DependentChange& c) {
  switch (c.kind) {
    case Kind::kInsert:
      return store.Delete(c.file, c.key);
    case Kind::kUpdate:
      return store.Update(c.file, c.key, c.before);
    case Kind::kDelete:
      return store.Insert(c.file, c.before);
  }
  return 1;
}

}  // namespace

const char* DependentFileName(DependentFile file) {
  switch (file) {
    case DependentFile::kClient:
      return "CLIENT";
    case DependentFile::kJobText:
      return "JOBTEXT";
    case DependentFile::kSharedJob:
      return "XQJOB";
    case DependentFile::kTicket:
      return "JTMASTER";
    case DependentFile::kTicketIndex:
      return "JTICK";
    case DependentFile::kEstimate:
      return "JEMASTER";
  }
  return "";
}

std::string TicketRemovalText(const std::string& client, const std::string& job) {
  return "Removing Job Ticket and any tasks for " + client + "-" + job + "...";
}

// An absent kind means that reading failed. The status is dropped when the text would be longer
// than 80 characters: JTMASTER not removed with a one-digit status while deleting a job takes 71,
// so a status of up to ten characters still fits.
std::string DependentFailureMessage(DependentFile file, std::optional<DependentChange::Kind> kind,
                                    int status, JobWriteKind job_write) {
  const char* what = !kind ? " not read"
                     : *kind == Kind::kDelete ? " record not removed"
                                              : " record not written";
  const std::string outcome =
      job_write == JobWriteKind::kDelete ? "  Job not deleted." : "  Job not saved.";
  const std::string end = outcome + "  Press <Esc>.";
  const std::string head = std::string(DependentFileName(file)) + what;
  const std::string with_status = head + " (status " + std::to_string(status) + ")." + end;
  return with_status.size() <= 80 ? with_status : head + "." + end;
}

std::string DependentsNotRestoredMessage(const std::string& client, const std::string& job) {
  return "Job " + client + "-" + job + ": related records not all put back.  Check them.  Press <Esc>.";
}

// Starts from blanks, so whatever is not set here stays blank and the result depends on the job
// record alone.
std::string SharedJobRecordFor(const std::string& job) {
  std::string job_copy = Padded(job);
  const JobRecord j(job_copy);
  std::string record(SharedJobRecord::kLength, ' ');
  const SharedJobRecord x(record);
  x.set_client_code(j.client_code());
  x.set_job_number(j.job_number());
  x.set_title(j.title_line1());
  x.set_changed_year(j.changed_year());
  x.set_changed_month(j.changed_month());
  x.set_changed_day(j.changed_day());
  return record;
}

std::string JobTextRecordFor(const std::string& job, const std::array<std::string, 15>& lines) {
  std::string job_copy = Padded(job);
  const JobRecord j(job_copy);
  std::string record(JobTextRecord::kLength, ' ');
  const JobTextRecord t(record);
  t.set_client_code(j.client_code());
  t.set_job_number(j.job_number());
  for (int i = 1; i <= JobTextRecord::kLines; ++i) t.set_line(i, lines[i - 1]);
  return record;
}

DependentPlan PlanAddDependents(DependentStore& store, const JobWrite& w) {
  DependentPlan plan;
  if (!PlanClientNextNumber(store, w.job, plan)) {
    plan.refused = true;  // the client code's own look-up already says so
    return plan;
  }
  PlanSharedJob(store, w, plan);
  PlanJobText(store, w, plan);
  return plan;
}

DependentPlan PlanChangeDependents(DependentStore& store, const JobWrite& w) {
  DependentPlan plan;
  // Related records are found by the job key, so those under the old key would be left behind by a
  // changed one. An empty earlier record gives nothing to compare and passes.
  if (!w.record_before_change.empty() && JobKey(w.job) != JobKey(w.record_before_change)) {
    plan.refused = true;
    plan.message = kKeyChangeMessage;
    return plan;
  }
  std::string job_copy = Padded(w.job);
  // Ticket removal is planned first because a failed scan refuses the save; the return then hands
  // back that refusal with no other changes added.
  if (JobRecord(job_copy).job_status() == "C" &&
      !PlanRemoveTickets(store, w, JobWriteKind::kSave, plan))
    return plan;
  PlanRefreshEstimate(store, w, plan);
  PlanJobText(store, w, plan);
  PlanSharedJob(store, w, plan);
  return plan;
}

// Covers the tickets, their index and the job text; the client's next job number is not moved
// back.
DependentPlan PlanDeleteDependents(DependentStore& store, const JobWrite& w) {
  DependentPlan plan;
  if (!PlanRemoveTickets(store, w, JobWriteKind::kDelete, plan)) return plan;
  const std::string key = JobKey(w.job);
  std::string text;
  if (store.Read(DependentFile::kJobText, key, text) == 0)
    plan.changes.push_back({DependentFile::kJobText, Kind::kDelete, key, text, ""});
  return plan;
}

// The job record is written last, so a related record that fails keeps the job from being written.
// write_job has to return 0 on success, like the store's calls.
WriteOutcome WriteJobWithDependents(DependentStore& store, const DependentPlan& plan,
                                    const std::function<int()>& write_job) {
  WriteOutcome out;
  // Counts the changes that succeeded. If the second of three fails, it stays at 1: the second is
  // reported and not undone, and the first is undone.
  std::size_t applied = 0;
  for (; applied < plan.changes.size(); ++applied) {
    const int status = Apply(store, plan.changes[applied]);
    if (status != 0) {
      out.status = status;
      out.failed_dependent = true;
      out.failed = plan.changes[applied];
      break;
    }
  }
  if (out.status == 0) {
    // If this write fails, applied equals the length of the list, so undo is tried for each
    // change. failed_dependent is not set on this path, which tells the two kinds of failure
    // apart.
    out.status = write_job();
    if (out.status == 0) {
      out.job_written = true;
      return out;
    }
  }
  // The last change applied is undone first. A failed undo clears undo_complete and the loop goes
  // on, so that the remaining changes still get their turn.
  while (applied > 0) {
    if (Undo(store, plan.changes[--applied]) != 0) out.undo_complete = false;
  }
  return out;
}

}  // namespace maintenance::jobedit
