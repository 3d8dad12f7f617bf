/*
 * Carries the client list through its run: the options, the files, the headings and pictures, the
 * choice of records, the closing lines and the program to go to next. The options decide much of
 * what follows, above all whether clients are read from the client file or through the sorted
 * reader, a choice hidden behind ClientFileOp and ClientBuffer. They must therefore be parsed
 * before files are opened, and files opened before the formats are set up, since the tax legend is
 * read from the tax file. A list file that does not open is remembered in list_file_failed, and
 * the run still ends with a report that says so.
 */
#include "lists/clilist/client_list.h"

#include "frame/console_helpers.h"
#include "frame/handle_table.h"
#include "frame/records/client_record.h"
#include "lists/list_exits.h"
#include "lists/list_files.h"
#include "lists/report_finish.h"
#include "lists/report_headings.h"
#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"
#include "reports/print_frame_output.h"

namespace lists::clilist {
namespace {

using frame::records::ClientRecord;

// The files the run opens; with the file-handle table enlarged for them.
constexpr int kHandlesWanted = 40;

constexpr const char* kFullHeading1 =
    " Client Code/Name                           Address, City and State          Attention/Title/Account Exec/"
    "Client Billing Rates";
constexpr const char* kShortHeading1 = "Client Code/Name                               Account Exec";
constexpr int kShortIndent = 30;

std::string Dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Opens one of the files read for the entries. One that does not open is
// no fault of the run: its reads give the not-found texts (the layout is
// bound to a blank record so that they have a place) or no line.
void OpenEntryFile(frame::Frame& f, frame::DataFile& file, const frame::FileRule& rule) {
  // The status goes no further than this function, so the caller goes on to the next file whether
  // or not this one opened.
  f.data.op = platform::kOpOpen;
  f.data.key_number = 0;
  if (frame::AccessFile(f, file, rule) != 0 && !file.bound) {
    file.record.assign(static_cast<std::size_t>(rule.layout_length), ' ');
    file.bound = true;
  }
}

}  // namespace

void ClientList::ParseOptions(ListRun& run) {
  if (run.f.chain.RunStatus == 0) ParseClientListOptions(run);
}

void ClientList::RunReport(ListRun& run) {
  if (run.f.chain.RunStatus == 0) RunListReport(run);
}

void ClientList::ParseClientListOptions(ListRun& run) {
  // The qualifier is needed: inside the class the plain name finds this member function and not
  // the free one that does the parsing.
  options = clilist::ParseClientListOptions(run.f.chain.ReportAnswers);
  run.state.screen = options.screen;
  run.state.printer = !options.screen;
  // The footer is given the legend on every page, so it must be empty unless SetUpFormats fills it
  // for this run.
  legend.lines.clear();
}

void ClientList::OpenClientListFiles(ListRun& run) {
  frame::Frame& f = run.f;
  // Comes before any file is opened, because the run's files need the larger table; failing here
  // ends the run with an error, unlike a list file that does not open.
  if (frame::SetHandleTable(f, kHandlesWanted) != frame::kHandleTableDone) {
    throw platform::ProgramError(frame::kErrorHandleTable, "file-handle table not enlarged");
  }
  // The report's printer codes whatever becomes of the list file, so that
  // even the report that says it could not be read ends its page.
  reports::LoadPrinterCodes(f, run.state);
  f.data.op = platform::kOpOpen;
  const int status = ClientFileOp(run);
  // The failure is recorded and not thrown. The return leaves the entry files unopened and the
  // rate tables unread, as there will be no client to print.
  if (status != 0) {
    list_file_failed = true;
    list_open_status = status;
    run.state.poll_status = kPollListFileNotOpened;
    return;
  }
  // Set before the entry files, because it decides whether the finance terms are opened and read
  // here and closed at the end.
  ar_installed = f.chain.ModuleFlags[frame::kModuleAR] != 0;
  OpenEntryFile(f, files.employee, frame::kEmployeeFileRule);
  OpenEntryFile(f, files.billing_category, frame::kBillingCategoryFileRule);
  OpenEntryFile(f, files.client_rate, frame::kClientRateFileRule);
  OpenEntryFile(f, files.tax, frame::kTaxFileRule);
  if (ar_installed) OpenEntryFile(f, files.finance_terms, frame::kFinanceTermsFileRule);
  client_rates = ReadClientRateTable(run, files.client_rate);
  if (ar_installed) finance_terms = ReadFinanceTermsTable(run, files.finance_terms);
  // The operations on the entry files come between, so the output name is put back for what
  // follows.
  f.data.file_name = run.state.output_name;
  run.state.poll_status = reports::kPollNothing;
}

void ClientList::CloseClientListFiles(ListRun& run) {
  frame::Frame& f = run.f;
  // Each way of reading has its own sign of being open; the close is sent only to a list file that
  // is.
  const bool list_open = options.code_order ? files.client.words.control2 > 0 : files.sorted.IsOpen();
  if (list_open) {
    f.data.op = platform::kOpClose;
    ClientFileOp(run);
  }
  reports::CloseReportOutput(f, run.state);
  CloseDataFile(run, files.employee, frame::kEmployeeFileRule);
  CloseDataFile(run, files.billing_category, frame::kBillingCategoryFileRule);
  CloseDataFile(run, files.client_rate, frame::kClientRateFileRule);
  CloseDataFile(run, files.tax, frame::kTaxFileRule);
  if (ar_installed) CloseDataFile(run, files.finance_terms, frame::kFinanceTermsFileRule);
  frame::SetHandleTable(f, 0);  // nothing to give back is no fault at the end
}

// Runs the operation the caller has put in f.data.op and returns its status. The failure test
// comes first, so that after a failed open each later operation answers "not open" without
// reaching a file.
int ClientList::ClientFileOp(ListRun& run) {
  frame::Frame& f = run.f;
  f.data.key_number = 0;
  if (list_file_failed) {
    f.data.status = platform::kStatusNotOpen;  // nothing to read
  } else if (options.code_order) {
    if (f.data.op == platform::kOpGetGreaterOrEqual) {
      // The pass starts at the first client whose code is not below the
      // code-from bound.
      files.client.record.assign(ClientRecord::kLength, ' ');
      ClientRecord(files.client.record).set_client_code(options.code_from);
    }
    frame::AccessFile(f, files.client, frame::kClientFileRule);
  } else {
    // No start is set from the code-from bound here; leaving out clients below it is up to
    // SelectRecord.
    SortedClientFileOp(f, files.sorted);
  }
  f.data.file_name = run.state.output_name;
  return f.data.status;
}

// Callers bind the client layout on this string and read it in place, so what they view lasts only
// until the next read of the list file.
std::string* ClientList::ClientBuffer() {
  return options.code_order ? files.client.bound_record() : &files.sorted.record;
}

void ClientList::ShowSelectingMessage(ListRun& run) {
  frame::Frame& f = run.f;
  const frame::ColourPair field = frame::FieldPair(f);
  // The message has 28 characters, so it starts at column 41 - 14 = 27 and ends at 54, the middle
  // of an 80-column line counted from 1. The cast keeps the subtraction signed.
  const int column = 41 - static_cast<int>(std::string_view(kSelectingMessage).size()) / 2;
  f.console->ShowCursor(false);
  f.console->Write(13, column, kSelectingMessage, platform::MakeAttr(field.fg + 16, field.bg));
  frame::NormalColour(f);
}

void ClientList::SetUpFormats(ListRun& run) {
  ShowSelectingMessage(run);
  SetUpClientListFormats(run);
  if (options.tax_legend) BuildTaxLegend(run, ReadListTaxTable(run, files.tax), legend);
}

void ClientList::SetUpClientListFormats(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  s.page_number = 0;
  // These two feed the page checks: a block needs room for one line to start, and a page is full
  // at 60 lines.
  s.entry_lines = 1;
  s.page_length = 60;
  s.PageTopCodes = s.page_start_copy;
  SetListHeading(run, kClientListHeading, kClientListWidth);
  if (options.short_list) {
    s.column_headings = {Blanks(kShortIndent) + kShortHeading1,
                         Blanks(kShortIndent) + Dashes(45) + Blanks(2) + Dashes(25)};
  } else {
    // The dashes mark the columns: 1 + 42 + 1 = 44 is where the address starts, hence the indent
    // of 44 in the pictures below, and 44 + 32 + 1 + 54 = 131 is the list width.
    s.column_headings = {kFullHeading1, " " + Dashes(42) + " " + Dashes(32) + " " + Dashes(54)};
  }
  const std::string indent44 = Blanks(44), indent46 = Blanks(46);
  ClientPictures& p = pictures;
  p.short_line = ParsePrintPicture(Blanks(kShortIndent) +
                                   "\\      \\  \\                                 \\  \\                       \\");
  p.block_line1 = ParsePrintPicture(
      "  \\     \\  \\                              \\ \\                              \\ "
      "\\                                         \\");
  p.block_line2 = ParsePrintPicture(
      indent44 + "\\                              \\ \\                       \\ Purchases marked up ###.##%");
  p.city_field = ParsePrintPicture(indent44 + "\\                            \\");
  // The indent of this picture and the next counts from the end of the city piece, not from the
  // margin, because they finish a line that PrintTimeBillingLine has begun.
  p.flat_rate = ParsePrintPicture(Blanks(29) + "Bill time @ ###.## per hr.");
  p.method_text = ParsePrintPicture(Blanks(29) + "\\                          \\");
  p.invoice_text = ParsePrintPicture(indent44 + "  \\" + Blanks(80) + "\\");
  p.option_text = ParsePrintPicture(Blanks(44 + 18) + "\\" + Blanks(60) + "\\");
  p.finance = ParsePrintPicture(Blanks(43) +
                                "\\    \\ \\        \\ after \\ \\ days. \\    \\ minimum charge. \\      \\ "
                                "balance before charge.");
  p.employee_rate = ParsePrintPicture(indent46 + "Employee \\ \\ charged out at ###.##  ###.##  ###.##");
  p.employee_job_rate =
      ParsePrintPicture(indent46 + "Employee \\ \\ charged out at ###.##  ###.##  ###.## on job \\  \\");
  p.category_rates =
      ParsePrintPicture(indent46 + "\\ \\ \\                       \\ charged out at ###.##  ###.##  ###.##");
  p.category_markup = ParsePrintPicture(indent46 + "\\ \\ \\                       \\ marked up ###.##!");
  p.category_job_rates = ParsePrintPicture(
      indent46 + "\\ \\ \\                       \\ charged out at ###.##  ###.##  ###.## on job \\  \\");
  p.category_job_markup =
      ParsePrintPicture(indent46 + "\\ \\ \\                       \\ marked up ###.##! on job \\  \\");
  p.tax_codes = ParsePrintPicture(Blanks(103) + "Tax codes:  \\                \\");
  kept.Clear();  // made again through this run's pictures
}

void ClientList::PrintClientPageHeading(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  PrintHeadingTop(run);
  WriteLine(run, options.range_line);
  WriteLine(run, "");
  WriteLine(run, "");
  for (const std::string& heading : s.column_headings) WriteLine(run, heading);
  // Set and not added to, since a new page starts here. Five of the lines are written above: the
  // range line, two empty ones and two column headings. A line more in the heading needs a higher
  // number; as it stands, 60 - 9 = 51 lines are left.
  s.line_counter = 9;
}

// Needed in client code order too: the start of the pass only skips codes below the lower bound
// and knows nothing of the names.
bool ClientList::SelectRecord(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  return ClientInRange(options, c.view(ClientRecord::client_code_field), c.view(ClientRecord::client_name_field));
}

// The look-up comes first because both the short line and the block's second line print the name
// it leaves in `entry`.
void ClientList::PrintEntry(ListRun& run) {
  LookUpAccountExec(run);
  PrintClientEntry(run);
}

void ClientList::EndOfReport(ListRun& run) {
  if (list_file_failed) {
    // For a status of 12 the line ends in "(STATUS 12) *****". It has to be set before
    // FinishListReport, which ends the report.
    run.state.no_records_line =
        std::string(kListFileNotOpened) + " (STATUS " + std::to_string(list_open_status) + ") *****";
  }
  FinishListReport(run, legend, client_count);
}

std::string ClientList::ChooseNextAfterClientList(ListRun& run) {
  frame::Frame& f = run.f;
  const reports::PrintFrameState& s = run.state;
  // The order of the cases matters: a run status other than 0 wins over everything, then a
  // terminated report, then a printed list without a range, which goes home with its options
  // reset.
  if (f.chain.RunStatus != 0) {
    ResetReportOptions(f);
    return f.chain.NextProgram;
  }
  if (s.terminated) return kReportOptionsProgram;
  if (options.no_range && s.printer) {
    ResetReportOptions(f);
    return f.chain.HomeProgram;
  }
  f.chain.NextProgram = kReportOptionsProgram;
  // Here the answers are kept, with one byte put in front. Each call would add another, so this
  // must run once a run.
  f.chain.ReportAnswers.insert(f.chain.ReportAnswers.begin(), '\xff');
  return s.screen ? kReportViewerProgram : kReportOptionsProgram;
}

}  // namespace lists::clilist
