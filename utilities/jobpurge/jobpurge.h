// JOBPURGE: removes from the secondary job file XQJOB every record whose job
// has gone: a record is kept while its job is in JOB, or, with those modules
// installed, while the time history THMASTER or the profit reporting file
// PRMAST holds records of the job. For the whole scan it holds XQJOB and
// registers the hold in its slot of the station registry; everything it
// holds is released at the end and on every error path. The operator may
// stop the scan with Esc after the current record.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "frame/program_startup.h"
#include "utilities/jobpurge/jobpurge_progress.h"
#include "utilities/jobpurge/jobpurge_registry.h"

namespace utilities::jobpurge {

// JOBPURGE's access routines of the secondary job file and the job file.
int OpenSharedJobFile(frame::Frame& f, frame::DataFile& file);
int OpenJobFile(frame::Frame& f, frame::DataFile& file);

// Program error: the station slot could not be written.
inline constexpr int kErrorSlotNotWritten = 246;

// Texts of the program.
inline constexpr const char* kPurgeTitleText = "Removing old records from the secondary job file.";
inline constexpr const char* kCannotRecoverText = "*** CANNOT RECOVER FROM ERRORS.  RETURNING TO DOS. ***";

// A job added by the job program is written to XQJOB a moment before JOB. A
// record deleted for want of its job is looked at once more when at least
// this long has passed since the hold on XQJOB began: a job that has
// appeared in JOB meanwhile gets its record back.
inline constexpr std::chrono::milliseconds kAddedJobSettle{2000};

struct PurgeFiles {
  frame::DataFile shared_job, job, time_history, profit;
};

// What has to be released, so that the end and every error path release
// exactly what is held.
struct PurgeHeld {
  bool files_open = false;
  bool slot_registered = false;  // the slot's LockList names our locks
  bool shared_job_held = false;  // op 19 on XQJOB
  bool record_set_locked = false;
};

struct PurgeState {
  frame::Frame frame;
  PurgeFiles files;
  StationRegistry registry;
  PurgeHeld held;
  std::string station_id;  // the slot's StationId
  Progress progress;
  // Records deleted for want of their job, as they were, for the second look.
  std::vector<std::string> deleted;
  std::optional<std::chrono::steady_clock::time_point> hold_started;
  std::chrono::milliseconds settle = kAddedJobSettle;  // tests that add no job meanwhile use 0
  bool stopped_by_operator = false;
  int fatal_error_count = 0;
};

// The program: PurgeSecondaryJobs under the frame's traps, then the end
// (switch to HomeProgram) or PurgeFatalExit.
frame::ProgramHooks PurgeProgramHooks(PurgeState& s);

// The main routine: title, files, scan, clean-up.
void PurgeSecondaryJobs(PurgeState& s);
void ShowPurgeTitle(PurgeState& s);
// ClaimStationSlot, the files (XQJOB's open gives the total), LockAndRegister,
// StartProgress.
void OpenPurgeFiles(PurgeState& s);
// UnlockAndUnregister, then every file closed.
void ClosePurgeFiles(PurgeState& s);
// The purge rule for the current XQJOB record.
void PurgeOneSecondaryJob(PurgeState& s);
// True while the job of the client and job number is in JOB, or in THMASTER
// or PRMAST with their module installed.
bool JobStillInUse(PurgeState& s, const std::string& client, const std::string& job);
// The second look at the records deleted in this run (kAddedJobSettle).
void KeepJobsAddedMeanwhile(PurgeState& s);
// Where the error trap resumes: releases what is held, then the switch to
// HomeProgram; the third time, the cannot-recover text and the end.
void PurgeFatalExit(PurgeState& s);
// Releases everything still held and closes every file, going on past any
// step that fails (the error paths).
void ReleaseEverything(PurgeState& s);

// The registry (jobpurge_station.cpp).
// This station's StationId: "100" without a network; on a network three
// digits from the station id of this terminal (platform/station).
std::string StationIdFor(const frame::Frame& f);
void ClaimStationSlot(PurgeState& s);
void LockAndRegister(PurgeState& s);
void UnlockAndUnregister(PurgeState& s);

}  // namespace utilities::jobpurge
