// JOBLIST, the job list: every job, or the open, the closed or the jobs
// approved for billing (PBOKJOBS), as a full entry of eight lines (with the
// invoice text on request) or one abbreviated line a job under its client,
// in client and job order or by account executive, over ranges of clients
// and jobs, executives and dates opened, with the tax legend at the foot of
// every page of the full list. Reads JOB, CLIENT, JOBTEXT, PBTAX and
// PBOKJOBS; writes only the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/data_access.h"
#include "lists/joblist/job_entry.h"
#include "lists/joblist/job_list_options.h"
#include "lists/print_frame.h"
#include "lists/tax_legend.h"

namespace lists::joblist {

inline constexpr const char* kJobListTitle = "Print Job List";
inline constexpr const char* kAbbreviatedTitle = "Print Abbreviated Job List";

class JobList : public ListProgram {
 public:
  std::string Title() const override { return kJobListTitle; }
  void ParseOptions(ListRun& run) override { ParseJobListOptions(run); }
  void RunReport(ListRun& run) override { RunJobList(run); }
  void OpenFiles(ListRun& run) override { OpenJobListFiles(run); }
  void SetUpFormats(ListRun& run) override { SetUpJobListFormats(run); }
  void PrintPageHeading(ListRun& run) override { PrintJobPageHeading(run); }
  int ListFileOp(ListRun& run) override { return ReadJobRecord(run); }
  // SelectJobRecord's tests after the operator keys (SelectListRecord).
  bool SelectRecord(ListRun& run) override;
  void PrintEntry(ListRun& run) override;
  void EndOfReport(ListRun& run) override { PrintJobCount(run); }
  void CloseFiles(ListRun& run) override { CloseJobListFiles(run); }
  std::string ChooseNextProgram(ListRun& run) override { return ChooseNextAfterJobList(run); }

  void ParseJobListOptions(ListRun& run);
  void RunJobList(ListRun& run);
  void OpenJobListFiles(ListRun& run);
  void SetUpJobListFormats(ListRun& run);
  void PrintJobPageHeading(ListRun& run);
  // The current DataManagerOp on JOB on the list's key path (key 0 for the
  // approved list), the job shown on the screen.
  int ReadJobRecord(ListRun& run);
  // The next job of the list (the first when `first`); false at its end.
  bool ReadListJob(ListRun& run, bool first);
  int ReadNextApprovedJob(ListRun& run, bool first);
  void ReadJobClientAndText(ListRun& run);
  // The record of `key` in a file keyed like JOB (CLIENT by the client
  // code, JOBTEXT by client and job): in client and job order read on from
  // the record found last (`placed`), so the index is not searched for
  // every job; any record not met on the way is looked up by its key, so
  // the answer is always the file's. False when the file has no such record.
  bool ReadCompanion(ListRun& run, frame::DataFile& file, const frame::FileRule& rule, int layout_length,
                     frame::records::Field key_field, std::string_view key, bool& placed);
  void PrintJobEntry(ListRun& run);
  void PrintAbbreviatedJobLine(ListRun& run);
  void PrintMissingJob(ListRun& run, const std::string& client_code, const std::string& job_number);
  void PrintJobCount(ListRun& run);
  void CloseJobListFiles(ListRun& run);
  std::string ChooseNextAfterJobList(ListRun& run);

  // The keys of the jobs that have invoice text, read once before the
  // jobs: a job without text costs no read of JOBTEXT.
  void ReadJobTextKeys(ListRun& run);
  bool HasJobText(std::string_view key) const;
  // A new page when `lines` more do not fit on this one.
  void NeedLines(ListRun& run, int lines);

  JobListOptions options;
  frame::DataFile job, client, job_text, tax, approved;
  TaxLegend legend;
  int jobs_printed = 0;
  bool new_page = false;
  bool has_text = false;
  std::string last_client_printed;                // the abbreviated list's group
  std::string client_read;                        // the client whose record CLIENT holds (a job's lookup)
  bool client_place = false, text_place = false;  // ReadCompanion's places
  // The texts and lines of the job being printed, their room kept for the
  // next job.
  JobTexts texts;
  EntryLines entry_lines;
  std::vector<std::string> text_lines;
  std::string job_line;
  std::string tax_letters;
  std::vector<std::uint64_t> text_keys;  // sorted (KeyNumber)
};

}  // namespace lists::joblist
