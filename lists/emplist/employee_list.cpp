/*
 * Prints one line for each employee, with code, name and three hourly charges. OpenFiles has to
 * run before the formats, which take over printer codes it loads. The formats parse the line
 * picture once, and PrintEmployeeLine fills it from the record that ListFileOp last read.
 */
#include "lists/emplist/employee_list.h"

#include "frame/data_access.h"
#include "frame/records/employee_record.h"
#include "lists/list_files.h"
#include "lists/report_headings.h"
#include "reports/print_frame_output.h"

namespace lists::emplist {
namespace {

using frame::records::EmployeeRecord;

// Code in 14-16, name in 20-44, the three hourly charges in 47-52, 55-60
// and 63-68.
constexpr const char* kEmployeeLinePicture =
    "             \\ \\   \\                       \\  ###.##  ###.##  ###.##";

}  // namespace

void EmployeeList::OpenFiles(ListRun& run) {
  OpenListFile(run, employee, frame::kEmployeeFileRule);
  reports::LoadPrinterCodes(run.f, run.state);
  run.state.poll_status = reports::kPollNothing;
}

int EmployeeList::ListFileOp(ListRun& run) { return frame::AccessFile(run.f, employee, frame::kEmployeeFileRule); }

void EmployeeList::SetUpEmployeeListFormats(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  s.page_number = 0;
  s.entry_lines = 1;
  s.page_length = 60;
  s.PageTopCodes = s.report_end_copy;
  SetListHeading(run, kEmployeeListHeading, kEmployeeListWidth);
  s.column_headings = {
      TextsAtColumns({{13, "Empl."}, {47, "Charge"}, {55, "Charge"}, {63, "Charge"}}),
      TextsAtColumns({{13, "Code"}, {20, "Employee Name"}, {47, "Rate 1"}, {55, "Rate 2"}, {63, "Rate 3"}}),
      TextsAtColumns({{13, "-----"}, {20, std::string(25, '-')}, {47, "------"}, {55, "------"}, {63, "------"}}),
  };
  employee_line = ParsePrintPicture(kEmployeeLinePicture);
}

void EmployeeList::PrintEmployeeLine(ListRun& run) {
  // The page check precedes the write, so employee 51 lands below the headings of page 2.
  NewPageWhenFull(run);
  const EmployeeRecord e(employee.record);
  // A blank charge prints as zero: with only a first rate of 100.00, the line ends in 100.00, 0.00
  // and 0.00.
  FormatPictureInto(line, employee_line,
                    {e.view(e.employee_code_field), e.view(e.employee_name_field), e.view(e.rate1_charge_field),
                     e.view(e.rate2_charge_field), e.view(e.rate3_charge_field)});
  WriteLine(run, line);
}

}  // namespace lists::emplist
