#include "lists/joblist/job_list.h"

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
constexpr int kTextReserve = 15;             // lines kept free for a job's invoice text
constexpr int kEntryClosingLines = 1;        // the dash line under a full entry
constexpr const char* kNoJobs = "No Job records for the range-Date given";
constexpr const char* kJobsPrinted = " job records printed.";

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
    words.resize(93, ' ');
    dashes.resize(93, ' ');
    words += "  Work Completed";
    dashes += "  --------------";
  }
  return {words, dashes};
}

void ShowOnScreen(frame::Frame& f, int row, const std::string& text) {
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
  run.f.data.file_name = run.state.output_name;
  run.state.poll_status = reports::kPollNothing;
}

void JobList::SetUpJobListFormats(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  s.page_number = 0;
  s.page_length = 60;
  s.entry_lines = options.entry_lines;
  s.PageTopCodes = s.page_start_copy;
  std::string company = frame::suite_config::CompanyName(f.chain.SuiteConfig);
  const ReportHeadingLines heading = BuildReportHeadingLines(options.full_list ? "JOB LIST" : "ABBREVIATED JOB LIST", 1,
                                                             f.chain.HomeProgram, company, kReportWidth);
  s.heading_line1 = heading.line1;
  s.heading_line2 = heading.line2;
  s.column_headings =
      options.full_list ? FullColumnHeadings() : AbbreviatedColumnHeadings(options.kind == ListKind::kOpen);
  s.date_text = ReportDateText(f);
  s.time_text = ReportTimeText(f);
}

void JobList::RunJobList(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  OpenJobListFiles(run);
  reports::OpenReportOutput(f, s);
  SetUpJobListFormats(run);
  legend.lines.clear();
  if (options.tax_table) BuildTaxLegend(run, ReadListTaxTable(run, tax), legend);
  PrintJobPageHeading(run);
  reports::ShowPrintingPrompt(f, s);

  s.done = false;
  jobs_printed = 0;
  bool have = ReadListJob(run, true);
  bool selected = have && SelectListRecord(run);
  while (have && !s.done) {
    if (selected) {
      ReadJobClientAndText(run);
      texts = FormatJobFields(JobRecord(job.record), frame::suite_config::DayFirst(f.chain.SuiteConfig));
      PrintEntry(run);
    }
    have = ReadListJob(run, false);
    selected = have && !s.done && SelectListRecord(run);
  }
  PrintJobCount(run);
  CloseJobListFiles(run);
}

int JobList::ReadJobRecord(ListRun& run) {
  frame::Frame& f = run.f;
  f.data.key_number = options.kind == ListKind::kApproved ? 0 : options.key_number;
  const int op = f.data.op;
  const int status = frame::AccessFile(f, job, frame::kJobFileRule);
  if (op != platform::kOpOpen) {
    const JobRecord j(job.record);
    ShowOnScreen(f, kCurrentJobRow, j.client_code() + "-" + j.job_number());
  }
  f.data.file_name = run.state.output_name;
  return status;
}

int JobList::ReadNextApprovedJob(ListRun& run, bool first) {
  frame::Frame& f = run.f;
  if (first) BlankRecord(approved, ApprovedJobRecord::kLength);
  f.data.op = first ? platform::kOpFirst : platform::kOpNext;
  f.data.key_number = 0;
  const int status = frame::AccessFile(f, approved, frame::kApprovedJobsFileRule);
  f.data.file_name = run.state.output_name;
  return status;
}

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
    if (OperatorStopped(run)) return false;
    PrintMissingJob(run, client_code, job_number);
  }
}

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
  frame::Frame& f = run.f;
  const JobRecord j(job.record);
  const std::string client_code = j.client_code();
  // Jobs come in runs of one client: its record is read once a run.
  if (client_code != client_read) {
    BlankRecord(client, ClientRecord::kLength);
    ClientRecord(client.record).set_client_code(client_code);
    f.data.op = platform::kOpGetEqual;
    f.data.key_number = 0;
    frame::AccessFile(f, client, frame::kClientFileRule);
    client_read = client_code;
  }
  has_text = false;
  if (options.job_text) {
    BlankRecord(job_text, JobTextRecord::kLength);
    const JobTextRecord t(job_text.record);
    t.set_client_code(client_code);
    t.set_job_number(j.job_number());
    f.data.op = platform::kOpGetEqual;
    f.data.key_number = 0;
    has_text = frame::AccessFile(f, job_text, frame::kJobTextFileRule) == 0;
  }
  f.data.file_name = run.state.output_name;
}

void JobList::NeedLines(ListRun& run, int lines) {
  reports::PrintFrameState& s = run.state;
  if (lines + s.line_counter <= s.page_length) return;
  PrintPageFooter(run, legend);
  PrintJobPageHeading(run);
  new_page = true;
}

void JobList::PrintJobEntry(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  const bool text = has_text && options.job_text;
  // The entry's eight lines, its closing line and, with text, room for every
  // text line: the whole entry on one page.
  NeedLines(run, (text ? kTextReserve : 0) + options.entry_lines + kEntryClosingLines);
  s.line_counter += options.entry_lines;
  ++jobs_printed;
  const JobRecord j(job.record);
  const ClientRecord c(client.record);
  for (const std::string& line : FullEntryLines(j, c.view(ClientRecord::client_name_field),
                                                BuildTaxLetters(j.view(JobRecord::tax_flags_field)), texts))
    WriteLine(run, line);
  if (text) {
    for (const std::string& line : JobTextLines(JobTextRecord(job_text.record))) {
      WriteLine(run, line);
      ++s.line_counter;
    }
  }
  ++s.line_counter;
  WriteLine(run, std::string(130, '-'));
}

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
  if (new_client || new_page) {
    WriteLine(run,
              AbbreviatedClientLine(client_code, ClientRecord(client.record).view(ClientRecord::client_name_field)));
    last_client_printed = client_code;
    ++s.line_counter;
    new_page = false;
  }
  WriteLine(run, AbbreviatedJobLine(j, texts, options.kind == ListKind::kOpen));
}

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
  WriteLine(run, options.range_line);
  WriteLine(run, options.kind_line);
  WriteLine(run, "");
  for (const std::string& heading : s.column_headings) WriteLine(run, heading);
  s.line_counter = options.full_list ? kFullHeadingLines : kAbbreviatedHeadingLines;
}

void JobList::PrintJobCount(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  if (jobs_printed > 0) {
    NeedLines(run, 2);
    WriteLine(run, "");
    WriteLine(run, " " + std::to_string(jobs_printed) + " " + kJobsPrinted);
    s.line_counter += 2;
  } else {
    NeedLines(run, 1);
    WriteLine(run, kNoJobs);
    ++s.line_counter;
  }
  PrintPageFooter(run, legend);
  WritePiece(run, s.report_end_copy);
  WriteLine(run, s.form_feed_copy);
}

void JobList::CloseJobListFiles(ListRun& run) {
  CloseDataFile(run, job, frame::kJobFileRule);
  CloseDataFile(run, tax, frame::kTaxFileRule);
  reports::CloseReportOutput(run.f, run.state);
  CloseDataFile(run, client, frame::kClientFileRule);
  CloseDataFile(run, job_text, frame::kJobTextFileRule);
  CloseDataFile(run, approved, frame::kApprovedJobsFileRule);
  run.f.data.file_name = run.state.output_name;
}

std::string JobList::ChooseNextAfterJobList(ListRun& run) {
  frame::Frame& f = run.f;
  if (run.state.terminated) return kReportOptionsProgram;
  f.chain.ReportAnswers = "\xff" + f.chain.ReportAnswers;
  f.chain.NextProgram = kReportOptionsProgram;
  return run.state.screen ? kReportViewerProgram : kReportOptionsProgram;
}

}  // namespace lists::joblist
