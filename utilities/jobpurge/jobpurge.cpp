#include "utilities/jobpurge/jobpurge.h"

#include <thread>

#include "frame/console_helpers.h"
#include "frame/locks.h"
#include "frame/program_switch.h"
#include "frame/records/job_record.h"
#include "frame/records/module_history_records.h"
#include "frame/records/shared_job_record.h"
#include "platform/console/keys.h"
#include "platform/datamanager/data_manager.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"

namespace utilities::jobpurge {
namespace {

using frame::records::JobRecord;
using frame::records::ProfitRecord;
using frame::records::SharedJobRecord;
using frame::records::TimeHistoryRecord;

// Program error: a file the purge decides by did not open, or a read of it
// failed other than with "not found" (the report shows the status). Nothing
// is deleted on such a guess.
constexpr int kErrorFileUnusable = platform::kErrorFileNotFound;

constexpr int kTitleRow = 4, kTitleColumn = 12;

using Routine = int (*)(frame::Frame&, frame::DataFile&);

}  // namespace

int OpenSharedJobFile(frame::Frame& f, frame::DataFile& file) {
  return frame::AccessFile(f, file, frame::kSharedJobFileRule);
}
int OpenJobFile(frame::Frame& f, frame::DataFile& file) { return frame::AccessFile(f, file, frame::kJobFileRule); }

namespace {

// The module files' access routines: status 0 and nothing done while their
// module is not installed.
int OpenTimeHistoryFile(frame::Frame& f, frame::DataFile& file) {
  return frame::AccessFile(f, file, frame::kTimeHistoryFileRule);
}
int OpenProfitFile(frame::Frame& f, frame::DataFile& file) {
  return frame::AccessFile(f, file, frame::kProfitFileRule);
}

struct PurgeFile {
  Routine routine;
  frame::DataFile PurgeFiles::*file;
  const char* name;
};
// In the order they are opened and closed.
constexpr PurgeFile kPurgeFiles[] = {{OpenSharedJobFile, &PurgeFiles::shared_job, "XQJOB"},
                                     {OpenJobFile, &PurgeFiles::job, "JOB"},
                                     {OpenTimeHistoryFile, &PurgeFiles::time_history, "THMASTER"},
                                     {OpenProfitFile, &PurgeFiles::profit, "PRMAST"}};

int Call(frame::Frame& f, Routine routine, frame::DataFile& file, int op) {
  f.data.op = op;
  f.data.key_number = 0;
  return routine(f, file);
}

void OpenOrFail(frame::Frame& f, Routine routine, frame::DataFile& file, const char* name) {
  if (const int status = Call(f, routine, file, platform::kOpOpen); status != 0)
    throw platform::ProgramError(kErrorFileUnusable,
                                 std::string(name) + " did not open (status " + std::to_string(status) + ")");
}

[[noreturn]] void ReadFailed(const char* name, int status) {
  throw platform::ProgramError(kErrorFileUnusable,
                               std::string("read of ") + name + " failed (status " + std::to_string(status) + ")");
}

// A module file holds records of the job: the first record at or after the
// job's key (op 9) belongs to the job.
template <typename Record>
bool ModuleFileHoldsJob(frame::Frame& f, Routine routine, frame::DataFile& file, const char* name,
                        const std::string& client, const std::string& job) {
  file.record.assign(static_cast<std::size_t>(Record::kLength), ' ');
  const Record r(file.record);
  r.set_client_code(client);
  r.set_job_number(job);
  const int status = Call(f, routine, file, platform::kOpGetGreaterOrEqual);
  if (status == platform::kStatusEndOfFile || status == platform::kStatusNotFound) return false;
  if (status != 0) ReadFailed(name, status);
  const Record found(file.record);
  return found.client_code() == client && found.job_number() == job;
}

bool EscPressed(frame::Frame& f) {
  const std::optional<std::string> key = f.console->PollKey();
  return key && *key == platform::keys::kEsc;
}

// The record to delete is the current one: the previous record is read and
// kept, the record made current again and deleted, and the position put
// back so that the scan's next read returns the record that followed it.
void DeleteCurrentSharedJob(PurgeState& s) {
  frame::Frame& f = s.frame;
  frame::DataFile& x = s.files.shared_job;
  const std::string record = x.record;
  const std::string key = frame::records::GetField(record, SharedJobRecord::key_field);
  const bool no_previous = Call(f, OpenSharedJobFile, x, platform::kOpPrevious) != 0;
  const std::string previous = x.record;
  const int again = Call(f, OpenSharedJobFile, x, no_previous ? platform::kOpFirst : platform::kOpNext);
  // Only the record examined is ever deleted.
  if (again != 0 || frame::records::GetField(x.record, SharedJobRecord::key_field) != key) return;
  // A record that cannot be deleted stays; the scan goes on after it.
  if (Call(f, OpenSharedJobFile, x, platform::kOpDelete) != 0) return;
  s.deleted.push_back(record);
  if (!no_previous) {
    x.record = previous;
    Call(f, OpenSharedJobFile, x, platform::kOpGetEqual);
  }
  // Without a previous record the DataManager's position after the delete
  // already gives the record that is now first.
}

}  // namespace

void ShowPurgeTitle(PurgeState& s) {
  frame::Frame& f = s.frame;
  frame::ScreenHeader(f);
  f.console->Write(kTitleRow, kTitleColumn, kPurgeTitleText, frame::NormalPair(f).attr());
}

void OpenPurgeFiles(PurgeState& s) {
  frame::Frame& f = s.frame;
  ClaimStationSlot(s);
  s.held.files_open = true;
  double total = 0;
  for (const PurgeFile& p : kPurgeFiles) {
    OpenOrFail(f, p.routine, s.files.*p.file, p.name);
    if (p.file == &PurgeFiles::shared_job) total = f.data.record_position;  // XQJOB's record count
  }
  LockAndRegister(s);
  StartProgress(f, s.progress, total);
}

void ClosePurgeFiles(PurgeState& s) {
  frame::Frame& f = s.frame;
  UnlockAndUnregister(s);
  for (const PurgeFile& p : kPurgeFiles) Call(f, p.routine, s.files.*p.file, platform::kOpClose);
  s.held.files_open = false;
  s.registry.Op(f, platform::kOpClose);
}

bool JobStillInUse(PurgeState& s, const std::string& client, const std::string& job) {
  frame::Frame& f = s.frame;
  frame::DataFile& j = s.files.job;
  j.record.assign(static_cast<std::size_t>(JobRecord::kLength), ' ');
  JobRecord(j.record).set_client_code(client);
  JobRecord(j.record).set_job_number(job);
  const int status = Call(f, OpenJobFile, j, platform::kOpGetEqual);
  if (status == 0) return true;
  if (status != platform::kStatusNotFound) ReadFailed("JOB", status);
  if (frame::TimeHistoryInstalled(f) &&
      ModuleFileHoldsJob<TimeHistoryRecord>(f, OpenTimeHistoryFile, s.files.time_history, "THMASTER", client, job))
    return true;
  if (frame::ProfitReportingInstalled(f) &&
      ModuleFileHoldsJob<ProfitRecord>(f, OpenProfitFile, s.files.profit, "PRMAST", client, job))
    return true;
  return false;
}

void PurgeOneSecondaryJob(PurgeState& s) {
  frame::Frame& f = s.frame;
  StepProgress(f, s.progress);
  frame::NormalColour(f);
  const SharedJobRecord x(s.files.shared_job.record);
  if (JobStillInUse(s, x.client_code(), x.job_number())) return;
  DeleteCurrentSharedJob(s);
}

void KeepJobsAddedMeanwhile(PurgeState& s) {
  if (s.deleted.empty() || !s.hold_started) return;
  s.frame.console->Present();  // the progress as it ended stands while we wait
  std::this_thread::sleep_until(*s.hold_started + s.settle);
  frame::Frame& f = s.frame;
  frame::DataFile& x = s.files.shared_job;
  for (const std::string& record : s.deleted) {
    std::string copy = record;
    const SharedJobRecord r(copy);
    if (!JobStillInUse(s, r.client_code(), r.job_number())) continue;
    x.record = record;
    Call(f, OpenSharedJobFile, x, platform::kOpInsert);  // 5: written again meanwhile
  }
  s.deleted.clear();
}

void PurgeSecondaryJobs(PurgeState& s) {
  frame::Frame& f = s.frame;
  ShowPurgeTitle(s);
  OpenPurgeFiles(s);
  int status = Call(f, OpenSharedJobFile, s.files.shared_job, platform::kOpFirst);
  while (status == 0) {
    PurgeOneSecondaryJob(s);
    if (EscPressed(f)) {
      s.stopped_by_operator = true;
      break;
    }
    status = Call(f, OpenSharedJobFile, s.files.shared_job, platform::kOpNext);
  }
  KeepJobsAddedMeanwhile(s);
  ClosePurgeFiles(s);
}

void ReleaseEverything(PurgeState& s) {
  frame::Frame& f = s.frame;
  PurgeHeld& held = s.held;
  if (held.slot_registered) {
    platform::Quietly([&] {
      s.registry.slot().set_lock_list("");
      if (s.registry.Op(f, platform::kOpUpdate) == 0) held.slot_registered = false;
    });
  }
  if (held.shared_job_held) {
    platform::Quietly([&] { Call(f, OpenSharedJobFile, s.files.shared_job, platform::kOpUnlockName); });
    held.shared_job_held = false;
  }
  if (held.record_set_locked) {
    platform::Quietly([&] { frame::NetReleaseRecordSet(f); });
    held.record_set_locked = false;
  }
  f.data.LockList.clear();
  f.data.lock_word = 0;
  if (held.files_open) {
    for (const PurgeFile& p : kPurgeFiles)
      platform::Quietly([&] { Call(f, p.routine, s.files.*p.file, platform::kOpClose); });
    held.files_open = false;
  }
  platform::Quietly([&] { s.registry.Op(f, platform::kOpClose); });
}

void PurgeFatalExit(PurgeState& s) {
  frame::Frame& f = s.frame;
  ++s.fatal_error_count;
  if (s.fatal_error_count >= 3) {
    frame::ClearBottomLines(f);
    f.console->Write(25, 1, kCannotRecoverText, f.current_colour.attr());
    return;
  }
  if (s.fatal_error_count == 1) {
    ReleaseEverything(s);
    f.chain.NextProgram = f.chain.HomeProgram;
  } else {
    frame::ResetDataManager(f);  // every file closed
    platform::Quietly([&] { s.registry.Op(f, platform::kOpClose); });
  }
  frame::SwitchToNextProgram(f);
}

frame::ProgramHooks PurgeProgramHooks(PurgeState& s) {
  frame::ProgramHooks hooks;
  hooks.main_routine = [&s](frame::Frame&) { PurgeSecondaryJobs(s); };
  hooks.end_step = [&s](frame::Frame& f) {
    if (f.second_trap) {
      PurgeFatalExit(s);
      return;
    }
    f.chain.NextProgram = f.chain.HomeProgram;
    frame::SwitchToNextProgram(f);
  };
  return hooks;
}

}  // namespace utilities::jobpurge
