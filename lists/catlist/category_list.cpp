/*
 * Lays out each billing category by its type digit, breaks pages by a running line counter, and
 * closes with a separate page of category number ranges. The options are parsed before the formats
 * are set up, because they decide whether the tax file is read for a legend, and that file must be
 * open by then. The category pages and the range page share one heading routine: the print state
 * holds the current headings and top codes, and the range page replaces them before it prints.
 */
#include "lists/catlist/category_list.h"

#include "frame/console_helpers.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/pb_control_record.h"
#include "lists/list_exits.h"
#include "lists/list_files.h"
#include "lists/open_failure.h"
#include "lists/print_picture.h"
#include "platform/datamanager/data_manager.h"
#include "reports/print_frame_output.h"

namespace lists::catlist {
namespace {

using frame::records::BillingCategoryRecord;
using frame::records::PbControlRecord;

constexpr const char* kHeading = "BILLING CATEGORY LIST";
constexpr int kCategoryWidth = 131;
constexpr int kRangeTableWidth = 79;
// The last column in use is 128, where the 18 tax columns that start at 111 end.
constexpr int kCategoryLineWidth = 128;
constexpr int kWorkingRow = 13;
constexpr int kCurrentCategoryRow = 14;
constexpr const char* kWorkingNotice = "Working On Billing Category Number";
constexpr int kLinesBeforeColumns = 5;  // the codes, two heading lines, two lines of one blank

// The billing types of the closing table: their descriptions and the
// PBCONTRL category numbers (1 to 11) of their low and high ends.
struct BillingType {
  const char* description;
  int low, high;
};
// A type with one number has it at both ends, so its row shows the same value twice. Number 10
// belongs to no row. If the control record holds 120 as number 2 and 130 as number 3, employee
// time billing reads 120 to 130.
constexpr BillingType kBillingTypes[] = {
    {"Retainer billing", 1, 1},
    {"Employee time billing", 2, 3},
    {"Finished Service time billing", 4, 5},
    {"Miscellaneous expense billing", 6, 7},
    {"Outside purchase billing", 8, 9},
    {"Advance Billing billing", 11, 11},
};

// A stored number through a picture, into its columns.
void PutNumber(std::string& line, int from, int to, const char* picture, std::string_view stored) {
  // The picture should be as wide as its columns: "###%" fills the four columns 73 to 76, and
  // "###.##" the six columns 87 to 92.
  PutAtColumns(line, from, to, FormatPicture(picture, {PictureItem(stored)}));
}

// The columns here must move together with those of CategoryLine and MarkupLine, which print under
// them. The page heading takes its line count from the size of this list, so a line added here
// also moves the first entry down.
std::vector<std::string> CategoryColumnHeadings() {
  return {
      TextsAtColumns({{38, "PRC/"}}),
      TextsAtColumns({{1, "Bcat"}, {32, "Traff MKP"}, {45, "Credit"}, {64, "--Accrual---"}}),
      TextsAtColumns({{1, "Nbr"},
                      {6, "Description"},
                      {32, "Dept"},
                      {38, "PRC"},
                      {47, "GL #"},
                      {66, "GL #"},
                      {73, "PCT"},
                      {87, "Rate 1"},
                      {95, "Rate 2"},
                      {103, "Rate 3"},
                      {111, "Taxes"}}),
      TextsAtColumns({{1, DashesUnder(1, 4)},
                      {6, DashesUnder(6, 30)},
                      {32, DashesUnder(32, 36)},
                      {38, DashesUnder(38, 40)},
                      {45, DashesUnder(45, 51)},
                      {64, DashesUnder(64, 70)},
                      {73, DashesUnder(73, 75)},
                      {87, DashesUnder(87, 92)},
                      {95, DashesUnder(95, 100)},
                      {103, DashesUnder(103, 108)},
                      {111, DashesUnder(111, 128)}}),
  };
}

std::vector<std::string> RangeTableColumnHeadings() {
  return {
      TextsAtColumns({{4, "Billing Category"}, {61, "Range"}}),
      TextsAtColumns({{4, "Description"}, {56, "Low"}, {69, "High"}}),
      TextsAtColumns({{4, DashesUnder(4, 38)}, {55, DashesUnder(55, 59)}, {69, DashesUnder(69, 73)}}),
  };
}

// The first line of a category: its number and description, then the
// fields its type shows.
std::string CategoryLine(const BillingCategoryRecord& c, char type) {
  using B = BillingCategoryRecord;
  std::string line(kCategoryLineWidth, ' ');
  PutAtColumns(line, 1, 3, c.view(B::category_number_field));
  PutAtColumns(line, 6, 30, c.view(B::description_field));
  // Types 4 and 5 show neither a department nor the accrual number and percent; those columns stay
  // blank under their headings.
  const bool purchase = type == '4' || type == '5';
  // Type 2 gets four columns for the department, 33 to 36, and the other types that show it get
  // three.
  if (!purchase) PutAtColumns(line, 33, type == '2' ? 36 : 35, c.view(B::traffic_department_field));
  PutAtColumns(line, 38, 40, c.view(B::prc_code_field));
  PutAtColumns(line, 45, 51, c.view(B::credit_gl_number_field));
  if (!purchase) {
    PutAtColumns(line, 64, 70, c.view(B::accrual_gl_number_field));
    PutNumber(line, 73, 76, "###%", c.view(B::accrual_percent_field));
  }
  // The rates: type 1 and every type that is not 2 to 5.
  if (type != '2' && type != '3' && !purchase) {
    // A blank or unknown type lands here as well, so a category of type 7 prints its department,
    // accrual and three rates just like type 1.
    PutNumber(line, 87, 92, "###.##", c.view(B::rate1_field));
    PutNumber(line, 95, 100, "###.##", c.view(B::rate2_field));
    PutNumber(line, 103, 108, "###.##", c.view(B::rate3_field));
  }
  PutAtColumns(line, 111, 128, BuildTaxLetters(c.view(B::tax_flags_field)));
  return line;
}

// The second line of a category of type 3: its markup.
std::string MarkupLine(const BillingCategoryRecord& c) {
  using B = BillingCategoryRecord;
  // The markup fields use the columns of the first line, so one set of headings serves both. The
  // word "Markup" stands under Rate 1 and the percentage under Rate 2, where its percent sign
  // takes column 101, one more than a rate needs.
  std::string line(kCategoryLineWidth, ' ');
  PutAtColumns(line, 11, 18, "(markup)");
  PutAtColumns(line, 38, 40, c.view(B::markup_prc_code_field));
  PutAtColumns(line, 45, 51, c.view(B::markup_credit_gl_number_field));
  PutAtColumns(line, 64, 70, c.view(B::markup_accrual_gl_number_field));
  PutNumber(line, 73, 76, "###%", c.view(B::markup_accrual_percent_field));
  PutAtColumns(line, 87, 92, "Markup");
  PutNumber(line, 95, 101, "###.##%", c.view(B::markup_percent_field));
  PutAtColumns(line, 111, 128, BuildTaxLetters(c.view(B::markup_tax_flags_field)));
  return line;
}

std::string RangeTableLine(const BillingType& t, const PbControlRecord& control) {
  // The pieces from column 56 on adjoin without a gap: the low number ends at 58, the eleven
  // characters around "to" fill 59 to 69, and the high number starts at 70.
  std::string line(72, ' ');
  PutAtColumns(line, 4, 38, t.description);
  PutAtColumns(line, 56, 58, control.category_number(t.low));
  PutAtColumns(line, 59, 69, "    to     ");
  PutAtColumns(line, 70, 72, control.category_number(t.high));
  return line;
}

}  // namespace

void CategoryList::ParseCategoryListOptions(ListRun& run) {
  frame::Frame& f = run.f;
  f.console->Write(kWorkingRow, 1, kWorkingNotice, frame::NormalPair(f).attr());
  const std::string& answers = f.chain.ReportAnswers;
  // The length is tested before each character is read, so short answers are accepted: an empty
  // string means no legend and the printer. "YS" asks for the legend and the screen, and anything
  // but S in second place means the printer.
  tax_legend_wanted = !answers.empty() && answers[0] == 'Y';
  run.state.screen = answers.size() > 1 && answers[1] == 'S';
  run.state.printer = !run.state.screen;
}

void CategoryList::OpenFiles(ListRun& run) {
  // The control file is not opened here but only when the range table needs it. The printer codes
  // are loaded within the same guarded step as the two files.
  OpenFilesOrEndTheOutput(run, [&] {
    OpenListFile(run, category, frame::kBillingCategoryFileRule);
    OpenListFile(run, tax, frame::kTaxFileRule);
    reports::LoadPrinterCodes(run.f, run.state);
  });
  run.f.data.file_name = run.state.output_name;
  run.state.poll_status = reports::kPollNothing;
  // The reading starts at the lowest category number.
  BlankRecord(category, BillingCategoryRecord::kLength);
}

int CategoryList::ListFileOp(ListRun& run) {
  return frame::AccessFile(run.f, category, frame::kBillingCategoryFileRule);
}

// No category is left out; the step serves only to show the operator the number being worked on.
bool CategoryList::SelectRecord(ListRun& run) {
  frame::Frame& f = run.f;
  f.console->Write(kCurrentCategoryRow, 1, BillingCategoryRecord(category.record).category_number(),
                   frame::NormalPair(f).attr());
  return true;
}

void CategoryList::SetUpCategoryListFormats(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  s.page_number = 0;
  s.entry_lines = 1;
  // An entry fits while its lines plus the counter do not exceed 62. As the counter is the line
  // about to be printed, the last line an entry can take is 61.
  s.page_length = 62;
  s.PageTopCodes = s.page_start_copy;
  SetListHeading(run, kHeading, kCategoryWidth);
  // The range page has a narrower heading, built now and kept until the categories are done.
  range_heading = ListHeadingLines(f, kHeading, kRangeTableWidth);
  s.column_headings = CategoryColumnHeadings();
  // Without the legend option the object stays empty, and the page footers are still given it.
  legend.lines.clear();
  if (tax_legend_wanted) BuildTaxLegend(run, ReadListTaxTable(run, tax), legend);
}

void CategoryList::PrintPageHeading(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  PrintHeadingTop(run);
  for (int i = 0; i < 2; ++i) WriteLine(run, " ");
  for (const std::string& heading : s.column_headings) WriteLine(run, heading);
  // The next line: 10 under the category pages' four heading lines, 9 under
  // the table's three.
  s.line_counter = kLinesBeforeColumns + static_cast<int>(s.column_headings.size()) + 1;
}

// The height of the entry is settled before the page test, so the two lines of a type 3 category
// stay on one page. With the counter at 61, a one-line category still fits (1 + 61 = 62), but a
// type 3 category (2 + 61 = 63) starts a new page.
void CategoryList::PrintCategoryEntry(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  const BillingCategoryRecord c(category.record);
  const std::string_view type_field = c.view(BillingCategoryRecord::category_type_field);
  const char type = type_field.empty() ? ' ' : type_field[0];
  s.entry_lines = type == '3' ? 2 : 1;
  if (s.entry_lines + s.line_counter > s.page_length) {
    PrintPageFooter(run, legend);
    PrintPageHeading(run);
  }
  WriteLine(run, CategoryLine(c, type));
  if (type == '3') WriteLine(run, MarkupLine(c));
  s.line_counter += s.entry_lines;
}

// Runs even when there was no category or the operator stopped the listing. The footer comes
// first, as it ends the last category page and must be written before the headings are replaced.
void CategoryList::PrintCategoryRangeTable(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  PrintPageFooter(run, legend);
  // The control record; without production billing or job tickets the file
  // is not used, and the table shows no numbers.
  f.data.op = platform::kOpOpen;
  f.data.key_number = 0;
  frame::AccessFile(f, control, frame::kPbControlFileRule);
  f.data.op = platform::kOpFirst;
  frame::AccessFile(f, control, frame::kPbControlFileRule);
  // The file operations above and the report output share this name field, so it is set to the
  // output again before printing resumes.
  f.data.file_name = s.output_name;
  s.heading_line1 = range_heading.line1;
  s.heading_line2 = range_heading.line2;
  s.column_headings = RangeTableColumnHeadings();
  // The codes that end a report open this page, in place of the page start codes used for the
  // categories. This has to be set before the heading is printed.
  s.PageTopCodes = s.report_end_copy;
  PrintPageHeading(run);
  const PbControlRecord record(control.bound_record());
  // An empty line follows each row, so the six types take twelve lines.
  for (const BillingType& t : kBillingTypes) {
    WriteLine(run, RangeTableLine(t, record));
    WriteLine(run, "");
  }
  CloseDataFile(run, control, frame::kPbControlFileRule);
  // The end codes are written without a line end, so the form feed follows them on the same line.
  WritePiece(run, s.report_end_copy);
  WriteLine(run, s.form_feed_copy);
}

void CategoryList::CloseCategoryListFiles(ListRun& run) {
  CloseDataFile(run, category, frame::kBillingCategoryFileRule);
  CloseDataFile(run, tax, frame::kTaxFileRule);
  CloseDataFile(run, control, frame::kPbControlFileRule);
  reports::CloseReportOutput(run.f, run.state);
  run.f.data.file_name = run.state.output_name;
}

std::string CategoryList::ChooseNextAfterCategoryList(ListRun& run) {
  // Termination is tested first: a stopped run goes back to the options even if it was meant for
  // the screen, and the viewer is not started.
  if (run.state.terminated) return kReportOptionsProgram;
  return run.state.screen ? kReportViewerProgram : run.f.chain.HomeProgram;
}

}  // namespace lists::catlist
