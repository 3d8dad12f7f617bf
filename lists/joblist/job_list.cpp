/*
 * Prints the job list, either as full entries or as one line a job, from the options made of the
 * operator's report answers. RunJobList drives it: it opens the files and the output, prints the
 * first heading, then reads, judges and prints one job at a time until the jobs end or `done` is
 * set, and closes with a count. The options must be parsed before that, since the reading order,
 * the headings and the entry form depend on them. The methods share job.record, the current job,
 * and the line counter in run.state, which holds the number of the next line. Whatever prints a
 * job or a note calls NeedLines first and then counts its own lines.
 */
#include "lists/joblist/job_list.h"

#include <algorithm>

#include "frame/console_helpers.h"
#include "frame/records/approved_job_record.h"
#include "frame/records/client_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/suite_config.h"
#include "lists/joblist/job_selection.h"
#include "lists/list_exits.h"
#include "lists/list_files.h"
#include "lists/open_failure.h"
#include "lists/print_picture.h"
#include "lists/report_headings.h"
#include "platform/datamanager/data_manager.h"
#include "reports/print_frame_output.h"
#include "reports/print_operator_keys.h"

namespace lists::joblist {
namespace {

using frame::records::ApprovedJobRecord;
using frame::records::ClientRecord;
using frame::records::JobRecord;
using frame::records::JobTextRecord;

constexpr int kWorkingRow = 13;
constexpr int kCurrentJobRow = 14;
constexpr const char* kWorkingNotice = "Working on client-job";
constexpr int kFullHeadingLines = 12;        // the number of the first line under the full list's headings
constexpr int kAbbreviatedHeadingLines = 9;  // ... under the abbreviated list's
// Added to the need of a full entry before the text lines are made, as their number is known only
// after JobTextLines has run.
constexpr int kTextReserve = 15;             // lines kept free for a job's invoice text
constexpr int kStepsOn = 64;                 // records ReadCompanion reads on before it looks a key up
constexpr const char* kNoJobs = "No Job records for the range-Date given";
constexpr const char* kJobsPrinted = " job records printed.";

// Five rows, read from the bottom up: the upper ones stack further words over the right-hand
// columns. kFullHeadingLines counts on five, so a row added or taken out here changes that
// constant too.
std::vector<std::string> FullColumnHeadings() {
  return {
      TextsAtColumns({{119, "Taxes/"}}),
      TextsAtColumns({{116, "Job Status/"}}),
      TextsAtColumns({{99, "Inv."}, {105, "Opened/"}, {115, "J-T-D on Inv./"}}),
      TextsAtColumns({{1, "Clnt"},
                      {7, "Job#"},
                      {13, "AE"},
                      {17, "Title Lines and Statement Description"},
                      {68, "Client P.O. No. / Attn:"},
                      {99, "Clnt"},
                      {105, "Compltd"},
                      {116, "Status Msg."}}),
      TextsAtColumns({{1, DashesUnder(1, 4)},
                      {7, DashesUnder(7, 10)},
                      {13, DashesUnder(13, 15)},
                      {17, DashesUnder(17, 66)},
                      {68, DashesUnder(68, 97)},
                      {99, DashesUnder(99, 102)},
                      {105, DashesUnder(105, 112)},
                      {114, DashesUnder(114, 131)}}),
  };
}

// Two rows, on which kAbbreviatedHeadingLines counts. The open list leaves out the completion
// column, as AbbreviatedJobLine does for the same kind.
std::vector<std::string> AbbreviatedColumnHeadings(bool open_list) {
  std::string words =
      TextsAtColumns({{1, "Client"}, {9, "Job"}, {62, "Opened"}, {71, "AE"}, {76, "Message"}, {85, "Status"}});
  std::string dashes = TextsAtColumns({{1, DashesUnder(1, 6)},
                                       {9, DashesUnder(9, 58)},
                                       {61, DashesUnder(61, 68)},
                                       {71, DashesUnder(71, 73)},
                                       {76, DashesUnder(76, 82)},
                                       {85, DashesUnder(85, 93)}});
  // The date completed, in columns 96 to 103, under a heading in 96 to 109.
  if (!open_list) {
    // Both rows are brought to 93 columns, where the Status dashes end, so the two blanks that
    // lead each added text fill 94 and 95 and the heading starts in 96.
    words.resize(93, ' ');
    dashes.resize(93, ' ');
    words += "  Work Completed";
    dashes += "  --------------";
  }
  return {words, dashes};
}

// A report line without its trailing blanks, as the entries are made: the
// page shows the same, and a list of many jobs is a third smaller.
void WriteTrimmed(ListRun& run, std::string_view line) {
  WriteLine(run, line.substr(0, LengthWithoutTrailingBlanks(line)));
}

// The key of a job as a number that sorts as its bytes do.
std::uint64_t KeyNumber(std::string_view key) {
  // The first byte ends up highest, and the cast keeps bytes above 127 from going negative and
  // spoiling the order. A key shorter than eight bytes counts as padded with blanks: "AB" gives
  // 0x4142202020202020. Bytes after the eighth are ignored.
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < 8; ++i) n = n << 8 | static_cast<unsigned char>(i < key.size() ? key[i] : ' ');
  return n;
}

void ShowOnScreen(frame::Frame& f, int row, std::string_view text) {
  f.console->Write(row, 1, text, frame::NormalPair(f).attr());
}

}  // namespace

void JobList::PrintEntry(ListRun& run) {
  if (options.full_list) {
    PrintJobEntry(run);
  } else {
    PrintAbbreviatedJobLine(run);
  }
}

// Sets `screen` and `printer` as opposites, so exactly one output is chosen. The screen title is
// replaced for the abbreviated list only.
void JobList::ParseJobListOptions(ListRun& run) {
  frame::Frame& f = run.f;
  ShowOnScreen(f, kWorkingRow, kWorkingNotice);
  options = joblist::ParseJobListOptions(f.chain.ReportAnswers);
  if (!options.full_list) f.chain.ScreenTitle = kAbbreviatedTitle;
  run.state.screen = options.screen;
  run.state.printer = !options.screen;
}

void JobList::OpenJobListFiles(ListRun& run) {
  OpenFilesOrEndTheOutput(run, [&] {
    OpenListFile(run, job, frame::kJobFileRule);
    OpenListFile(run, tax, frame::kTaxFileRule);
    reports::LoadPrinterCodes(run.f, run.state);
    OpenListFile(run, client, frame::kClientFileRule);
    OpenListFile(run, job_text, frame::kJobTextFileRule);
    OpenListFile(run, approved, frame::kApprovedJobsFileRule);
  });
  // The file accesses of this class are followed by putting the output's name back into file_name;
  // the reading methods below do the same before they return.
  run.f.data.file_name = run.state.output_name;
  run.state.poll_status = reports::kPollNothing;
}

// Needs the parsed options and must run before the first PrintJobPageHeading, which writes the
// column headings stored here.
void JobList::SetUpJobListFormats(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  s.page_number = 0;
  s.page_length = 60;
  s.entry_lines = options.entry_lines;
  s.PageTopCodes = s.page_start_copy;
  SetListHeading(run, options.full_list ? "JOB LIST" : "ABBREVIATED JOB LIST", kReportWidth);
  s.column_headings =
      options.full_list ? FullColumnHeadings() : AbbreviatedColumnHeadings(options.kind == ListKind::kOpen);
}

void JobList::RunJobList(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  OpenJobListFiles(run);
  reports::OpenReportOutput(f, s);
  SetUpJobListFormats(run);
  // Emptied even when no tax table is wanted, because PrintPageFooter is handed the legend either
  // way.
  legend.lines.clear();
  if (options.tax_table) BuildTaxLegend(run, ReadListTaxTable(run, tax), legend);
  // The keys must be there before the first job, as ReadJobClientAndText asks HasJobText whether a
  // look-up is worth making.
  if (options.job_text) ReadJobTextKeys(run);
  PrintJobPageHeading(run);
  reports::ShowPrintingPrompt(f, s);

  // Cleared before any job is judged, since SelectRecord can set it at the very first one; the
  // loop is then never entered and the count reports no jobs.
  s.done = false;
  jobs_printed = 0;
  const bool day_first = frame::suite_config::DayFirst(f.chain.SuiteConfig);
  bool have = ReadListJob(run, true);
  bool selected = have && SelectListRecord(run);
  while (have && !s.done) {
    if (selected) {
      ReadJobClientAndText(run);
      FormatJobFields(JobRecord(job.record), day_first, texts);
      PrintEntry(run);
    }
    // Read only after the entry is printed, because the read replaces job.record, from which the
    // entry is made.
    have = ReadListJob(run, false);
    selected = have && !s.done && SelectListRecord(run);
  }
  PrintJobCount(run);
  CloseJobListFiles(run);
}

// The caller sets the operation and, for a keyed read, the key fields in job.record. The approved
// list looks jobs up by client code and job number, so it uses key 0 whatever order the options
// name.
int JobList::ReadJobRecord(ListRun& run) {
  frame::Frame& f = run.f;
  f.data.key_number = options.kind == ListKind::kApproved ? 0 : options.key_number;
  const int op = f.data.op;
  const int status = frame::AccessFile(f, job, frame::kJobFileRule);
  // An open has no record to show. After other operations the key appears with a dash, whatever
  // the status: "ABCD0100" is shown as ABCD-0100.
  if (op != platform::kOpOpen) {
    const JobRecord j(job.record);
    const std::string_view key = j.view(JobRecord::key_field);
    char shown[] = "    -    ";
    key.substr(0, 4).copy(shown, 4);
    key.substr(4, 4).copy(shown + 5, 4);
    ShowOnScreen(f, kCurrentJobRow, std::string_view(shown, 9));
  }
  f.data.file_name = run.state.output_name;
  return status;
}

// Steps through the approved jobs file in key 0 order: the first call starts at the first record,
// later calls go on from the one before. A status other than 0 ends the list.
int JobList::ReadNextApprovedJob(ListRun& run, bool first) {
  frame::Frame& f = run.f;
  if (first) BlankRecord(approved, ApprovedJobRecord::kLength);
  f.data.op = first ? platform::kOpFirst : platform::kOpNext;
  f.data.key_number = 0;
  const int status = frame::AccessFile(f, approved, frame::kApprovedJobsFileRule);
  f.data.file_name = run.state.output_name;
  return status;
}

// Leaves the next candidate in job.record, or returns false when there is none. Outside the
// approved list, the first call looks for the start of the range and later calls read on in the
// same key order. A start of "ABCD0100" is split into client ABCD and job 0100, and if that job is
// absent the next higher key is taken.
bool JobList::ReadListJob(ListRun& run, bool first) {
  frame::Frame& f = run.f;
  const JobRecord j(job.record);
  if (options.kind != ListKind::kApproved) {
    if (first) {
      BlankRecord(job, JobRecord::kLength);
      if (options.client_job_order) {
        j.set_client_code(options.client_job_from.substr(0, 4));
        j.set_job_number(options.client_job_from.substr(4));
      } else {
        j.set_account_executive(options.executive_from);
      }
    }
    f.data.op = first ? platform::kOpGetGreaterOrEqual : platform::kOpNext;
    return ReadJobRecord(run) == 0;
  }
  // The approved list: the jobs that PBOKJOBS names, in its order. A job
  // that is not in JOB is noted on the list and the list goes on.
  for (;; first = false) {
    if (ReadNextApprovedJob(run, first) != 0) return false;
    const ApprovedJobRecord a(approved.record);
    const std::string client_code = a.client_code(), job_number = a.job_number();
    if (first) BlankRecord(job, JobRecord::kLength);
    j.set_client_code(client_code);
    j.set_job_number(job_number);
    f.data.op = platform::kOpGetEqual;
    if (ReadJobRecord(run) == 0) return true;
    // Missing jobs are passed over inside this loop without returning to RunJobList, so the
    // operator's stop is checked here as well; otherwise a long run of them could not be
    // interrupted.
    if (OperatorStopped(run)) return false;
    PrintMissingJob(run, client_code, job_number);
  }
}

// A rejected job is merely passed over, while a stop also sets `done`, which ends the loop in
// RunJobList without reading further.
bool JobList::SelectRecord(ListRun& run) {
  switch (SelectJob(options, JobRecord(job.record))) {
    case Verdict::kAccept:
      return true;
    case Verdict::kStop:
      run.state.done = true;
      return false;
    case Verdict::kReject:
      break;
  }
  return false;
}

void JobList::ReadJobClientAndText(ListRun& run) {
  const JobRecord j(job.record);
  const std::string_view client_code = j.view(JobRecord::client_code_field);
  // Jobs come in runs of one client: its record is read once a run.
  if (client_code != client_read) {
    ReadCompanion(run, client, frame::kClientFileRule, ClientRecord::kLength, ClientRecord::client_code_field,
                  client_code, client_place);
    // Noted even when the client was not found, so a failed look-up is not repeated for each of
    // that client's jobs.
    client_read = client_code;
  }
  // The tests run from cheap to dear: the option, the keys held in memory, and only then the file.
  // A job without text therefore costs no file access.
  has_text = options.job_text && HasJobText(j.view(JobRecord::key_field)) &&
             ReadCompanion(run, job_text, frame::kJobTextFileRule, JobTextRecord::kLength, JobTextRecord::key_field,
                           j.view(JobRecord::key_field), text_place);
  run.f.data.file_name = run.state.output_name;
}

// Finds the record of `file` that belongs to the current job. When jobs come in client and job
// order it reads on from the last record found: standing at 0100 and wanting 0103 of the same
// client takes three steps, and wanting the same key again takes none. Passing the key, reaching
// the step limit or a failing read leads to the look-up by key. `placed` tells whether there is a
// record to read on from, so a failed look-up makes the next call start with a look-up too.
bool JobList::ReadCompanion(ListRun& run, frame::DataFile& file, const frame::FileRule& rule, int layout_length,
                            frame::records::Field key_field, std::string_view key, bool& placed) {
  frame::Frame& f = run.f;
  const frame::records::RecordView record(file.record);
  const bool in_order = options.client_job_order && options.kind != ListKind::kApproved;
  if (in_order && placed) {
    int status = 0;
    // A few records on: farther, a look-up by key is the shorter way (and
    // a file whose index orders its keys otherwise costs no more than that).
    for (int step = 0; status == 0 && record.view(key_field) < key && step < kStepsOn; ++step) {
      f.data.op = platform::kOpNext;
      f.data.key_number = 0;
      status = frame::AccessFile(f, file, rule);
    }
    if (status == 0 && record.view(key_field) == key) return true;
  }
  BlankRecord(file, layout_length);
  record.set(key_field, key);
  f.data.op = platform::kOpGetEqual;
  f.data.key_number = 0;
  placed = frame::AccessFile(f, file, rule) == 0;
  return placed;
}

void JobList::ReadJobTextKeys(ListRun& run) {
  frame::Frame& f = run.f;
  text_keys.clear();
  f.data.key_number = 0;
  for (f.data.op = platform::kOpFirst; frame::AccessFile(f, job_text, frame::kJobTextFileRule) == 0;
       f.data.op = platform::kOpNext) {
    text_keys.push_back(KeyNumber(JobTextRecord(job_text.record).view(JobTextRecord::key_field)));
    f.data.key_number = 0;
  }
  // HasJobText searches by halves and needs ascending numbers; the sort provides them whatever
  // order the file's index gives.
  std::sort(text_keys.begin(), text_keys.end());
  f.data.file_name = run.state.output_name;
}

bool JobList::HasJobText(std::string_view key) const {
  return std::binary_search(text_keys.begin(), text_keys.end(), KeyNumber(key));
}

void JobList::NeedLines(ListRun& run, int lines) {
  reports::PrintFrameState& s = run.state;
  if (lines + s.line_counter <= s.page_length) return;
  PrintPageFooter(run, legend);
  PrintJobPageHeading(run);
  // Tells PrintAbbreviatedJobLine to repeat the client's line at the top of the page.
  new_page = true;
}

// Moves the line counter on by the entry lines of the options, one for each text line printed and
// one for the closing dashes. The buffers are members filled again for every job.
void JobList::PrintJobEntry(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  const bool text = has_text && options.job_text;
  // The entry's eight lines and, with text, room for every text line. The
  // line counter is the number of the next line, so an entry that fits
  // ends on the page's last line at the latest with its closing line.
  NeedLines(run, (text ? kTextReserve : 0) + options.entry_lines);
  s.line_counter += options.entry_lines;
  ++jobs_printed;
  const JobRecord j(job.record);
  const ClientRecord c(client.record);
  BuildTaxLetters(j.view(JobRecord::tax_flags_field), tax_letters);
  FullEntryLines(j, c.view(ClientRecord::client_name_field), tax_letters, texts, entry_lines);
  for (const std::string& line : entry_lines) WriteTrimmed(run, line);
  if (text) {
    // The vector keeps its room from job to job and may hold more lines than this job has, so only
    // the first n are printed.
    const int n = JobTextLines(JobTextRecord(job_text.record), text_lines);
    for (int i = 0; i < n; ++i) {
      WriteLine(run, text_lines[static_cast<std::size_t>(i)]);
      ++s.line_counter;
    }
  }
  ++s.line_counter;
  static const std::string kEntryEnd(130, '-');
  WriteLine(run, kEntryEnd);
}

// Groups the jobs by client: a blank line parts one client from the next, except before the first
// job printed, and the client's line stands above its jobs.
void JobList::PrintAbbreviatedJobLine(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  const JobRecord j(job.record);
  const std::string client_code = j.client_code();
  const bool new_client = client_code != last_client_printed;
  const bool gap = jobs_printed > 0 && new_client;
  NeedLines(run, options.entry_lines + (gap ? 1 : 0) + (new_client || new_page ? 1 : 0));
  s.line_counter += options.entry_lines;
  ++jobs_printed;
  if (gap) {
    WriteLine(run, "");
    ++s.line_counter;
  }
  // new_page is tested again because NeedLines may just have turned the page; the same client's
  // jobs then go on under a repeated client line.
  if (new_client || new_page) {
    WriteLine(run,
              AbbreviatedClientLine(client_code, ClientRecord(client.record).view(ClientRecord::client_name_field)));
    last_client_printed = client_code;
    ++s.line_counter;
    new_page = false;
  }
  AbbreviatedJobLine(j, texts, options.kind == ListKind::kOpen, job_line);
  WriteLine(run, job_line);
}

// Notes an approved job that has no job record, with the codes in the columns of the list being
// printed. It is left out of jobs_printed, so a list of nothing but such notes still ends with the
// text for no jobs.
void JobList::PrintMissingJob(ListRun& run, const std::string& client_code, const std::string& job_number) {
  NeedLines(run, 1);
  ++run.state.line_counter;
  const std::string line = options.full_list
                               ? TextsAtColumns({{1, client_code}, {7, job_number}, {17, frame::kNotInJobFile}})
                               : TextsAtColumns({{1, client_code}, {9, job_number}, {15, frame::kNotInJobFile}});
  WriteLine(run, line);
}

void JobList::PrintJobPageHeading(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  PrintHeadingTop(run);
  WriteTrimmed(run, options.range_line);
  WriteTrimmed(run, options.kind_line);
  WriteLine(run, "");
  for (const std::string& heading : s.column_headings) WriteLine(run, heading);
  // Set outright, not added to, as a new page begins here. The two values differ by three because
  // the full list has five column heading rows and the abbreviated list two.
  s.line_counter = options.full_list ? kFullHeadingLines : kAbbreviatedHeadingLines;
}

void JobList::PrintJobCount(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  if (jobs_printed > 0) {
    NeedLines(run, 2);
    WriteLine(run, "");
    // kJobsPrinted begins with a blank of its own, so twelve jobs print as " 12  job records
    // printed." with two blanks after the number.
    WriteLine(run, " " + std::to_string(jobs_printed) + " " + kJobsPrinted);
    s.line_counter += 2;
  } else {
    NeedLines(run, 1);
    WriteLine(run, kNoJobs);
    ++s.line_counter;
  }
  // The last page gets its footer and tax legend here, since NeedLines writes them only when a
  // page is turned. The end codes and the form feed then share the final line.
  PrintPageFooter(run, legend);
  WritePiece(run, s.report_end_copy);
  WriteLine(run, s.form_feed_copy);
}

// Follows the order of OpenJobListFiles, with the report output closed where the printer codes
// were loaded.
void JobList::CloseJobListFiles(ListRun& run) {
  CloseDataFile(run, job, frame::kJobFileRule);
  CloseDataFile(run, tax, frame::kTaxFileRule);
  reports::CloseReportOutput(run.f, run.state);
  CloseDataFile(run, client, frame::kClientFileRule);
  CloseDataFile(run, job_text, frame::kJobTextFileRule);
  CloseDataFile(run, approved, frame::kApprovedJobsFileRule);
  run.f.data.file_name = run.state.output_name;
}

// A terminated list goes straight back to the report options with the answers unchanged here. A
// finished one puts the byte 0xFF in front of the answers and names the report options as next
// program, then starts the viewer for screen output or the report options for printed output.
std::string JobList::ChooseNextAfterJobList(ListRun& run) {
  frame::Frame& f = run.f;
  if (run.state.terminated) return kReportOptionsProgram;
  f.chain.ReportAnswers = "\xff" + f.chain.ReportAnswers;
  f.chain.NextProgram = kReportOptionsProgram;
  return run.state.screen ? kReportViewerProgram : kReportOptionsProgram;
}

}  // namespace lists::joblist
