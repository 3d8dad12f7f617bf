// The records that depend on a job: the client's next job number, the job's
// invoice text (JOBTEXT), the secondary job record (XQJOB), the job's tickets
// (JTMASTER, JTICK) and its estimate (JEMASTER).
//
// A job write can still fail after its dependents are prepared (a duplicate
// key, a record changed by another workstation, a refused delete). So the
// job program never writes a dependent record ahead of time: it first plans
// every change from what it reads (PlanAdd..., PlanChange..., PlanDelete...),
// then WriteJobWithDependents applies the plan, performs the job's own write
// last, and undoes the applied changes when any write fails. Whatever fails,
// the other files are left as they were.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace maintenance::jobedit {

enum class DependentFile { kClient, kJobText, kSharedJob, kTicket, kTicketIndex, kEstimate };
const char* DependentFileName(DependentFile file);  // "CLIENT", "JOBTEXT", ...

// The dependent files as the job program reaches them. Every call answers a
// DataManager status: 0 done, anything else not done.
class DependentStore {
 public:
  virtual ~DependentStore() = default;
  // The record with this key (the estimate: by client and job, key path 1).
  virtual int Read(DependentFile file, const std::string& key, std::string& record) = 0;
  // The records whose key begins with `prefix`, in key order, at most
  // `limit` of them. Status 0 also when there are none.
  virtual int ReadAll(DependentFile file, const std::string& prefix, int limit,
                      std::vector<std::string>& records) = 0;
  virtual int Insert(DependentFile file, const std::string& record) = 0;
  // Reads the record with this key and writes `record` in its place.
  virtual int Update(DependentFile file, const std::string& key, const std::string& record) = 0;
  // Reads the record with this key and deletes it.
  virtual int Delete(DependentFile file, const std::string& key) = 0;
};

struct DependentChange {
  enum class Kind { kInsert, kUpdate, kDelete };
  DependentFile file;
  Kind kind;
  std::string key;
  std::string before;  // the record as read (update, delete)
  std::string after;   // the record to write (insert, update)
  friend bool operator==(const DependentChange&, const DependentChange&) = default;
};

struct DependentPlan {
  std::vector<DependentChange> changes;  // applied in this order
  bool refused = false;                  // the job is not to be written
  std::string message;                   // why, when the operator is to be told
  bool removes_tickets = false;          // the write removes the job's tickets
};

// What the job program knows of the job being written.
struct JobWrite {
  std::string job;  // the JOB record as it is to be written
  std::array<std::string, 15> text_lines;
  std::string record_before_change;  // change: the record when the change began
  bool ticket_option = false;        // the job-ticket module is installed
  bool remove_tickets_on_close = false;
  bool estimate_option = false;      // the estimate module is installed
};

inline constexpr int kMaxTicketRecords = 65535;  // a data file holds no more
inline constexpr const char* kKeyChangeMessage =
    "The client code and job number of a job cannot be changed.  Press <Esc>.";

// The texts of row 23 about the dependent records. Each fits the 80 columns
// of the row, so that its "Press <Esc>." is always seen.
enum class JobWriteKind { kSave, kDelete };
// Shown while the job's tickets are removed.
std::string TicketRemovalText(const std::string& client, const std::string& job);
// A dependent record could not be read, written or removed (the change
// kind; nullopt: read), so the job was not saved or deleted.
std::string DependentFailureMessage(DependentFile file, std::optional<DependentChange::Kind> kind,
                                    int status, JobWriteKind job_write);
// After a failed write, not every dependent change could be undone.
std::string DependentsNotRestoredMessage(const std::string& client, const std::string& job);

// The records built from the job.
std::string SharedJobRecordFor(const std::string& job);
std::string JobTextRecordFor(const std::string& job, const std::array<std::string, 15>& lines);

// A new job: the client's next job number (the client must exist), the
// secondary job record written anew, the invoice text written or removed.
DependentPlan PlanAddDependents(DependentStore& store, const JobWrite& w);
// A changed job: its tickets removed when it is closed, its estimate given
// the job's charging terms, the invoice text written or removed, the
// secondary job record rewritten. A change of the client code or job number
// is refused: the job's text, secondary record, tickets, estimate and billing
// transactions all hang on that key.
DependentPlan PlanChangeDependents(DependentStore& store, const JobWrite& w);
// A deleted job: its tickets and its invoice text go with it. The secondary
// job record stays (the purge removes it later).
//
// A ticket file that cannot be read refuses the change or delete, with the
// plan's message saying so.
DependentPlan PlanDeleteDependents(DependentStore& store, const JobWrite& w);

struct WriteOutcome {
  int status = 0;             // 0: the job and every dependent were written
  bool job_written = false;
  bool failed_dependent = false;  // a dependent write failed (else the job write)
  DependentChange failed;         // that change
  bool undo_complete = true;      // every applied change was undone
};

// Applies the plan's changes in order, then `write_job` (the job's own
// insert, update or delete; returns its status). When a write fails, the
// changes already applied are undone in reverse order.
WriteOutcome WriteJobWithDependents(DependentStore& store, const DependentPlan& plan,
                                    const std::function<int()>& write_job);

}  // namespace maintenance::jobedit
