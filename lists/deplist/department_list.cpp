/*
 * Prints one line for each department, with its head's name looked up in the employee file, and a
 * note when there were none. OpenFiles comes first, since the formats take over printer codes it
 * loads. ListFileOp fills the department record, PrintDepartmentLine formats what it finds there,
 * and PrintDepartmentCount ends the report before the files are closed.
 */
#include "lists/deplist/department_list.h"

#include "frame/data_access.h"
#include "frame/records/department_record.h"
#include "frame/records/employee_record.h"
#include "lists/list_files.h"
#include "lists/report_headings.h"
#include "platform/datamanager/data_manager.h"
#include "reports/print_frame_output.h"

namespace lists::deplist {
namespace {

using frame::records::DepartmentRecord;
using frame::records::EmployeeRecord;

// Date in 6-13, time in 16-20, "DEPARTMENT LIST" at 33, the page number in
// 74-76.
constexpr const char* kHeadingPicture =
    "     \\      \\  \\   \\            DEPARTMENT LIST                     Page ###";
constexpr const char* kHeadingLine2 = "                                Job Trafficking";
// Code in 9-11, name in 19-43, head code in 48-50, head name in 52-76.
constexpr const char* kDepartmentLinePicture =
    "        \\ \\       \\                       \\    \\ \\ \\                       \\";
constexpr const char* kNothingPrinted = "     0 RECORDS PRINTED.";

}  // namespace

void DepartmentList::OpenFiles(ListRun& run) {
  OpenListFile(run, department, frame::kDepartmentFileRule);
  OpenListFile(run, employee, frame::kEmployeeFileRule);
  reports::LoadPrinterCodes(run.f, run.state);
  run.state.poll_status = reports::kPollNothing;
}

int DepartmentList::ListFileOp(ListRun& run) {
  // The operation and key come from run.f.data, set by the caller; the head lookup overwrites both
  // between two reads of the list.
  return frame::AccessFile(run.f, department, frame::kDepartmentFileRule);
}

void DepartmentList::SetUpDepartmentListFormats(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  s.page_number = 0;
  s.entry_lines = 1;
  s.page_length = 60;
  s.PageTopCodes = s.report_end_copy;
  s.heading_line1 = kHeadingPicture;
  s.heading_line2 = kHeadingLine2;
  s.column_headings = {
      TextsAtColumns({{6, "Dept Code"}, {19, "Department Name"}, {48, "Dept Head"}}),
      TextsAtColumns({{6, "---------"}, {19, std::string(25, '-')}, {48, std::string(29, '-')}}),
  };
  department_line = ParsePrintPicture(kDepartmentLinePicture);
  s.date_text = ReportDateText(run.f);
  s.time_text = ReportTimeText(run.f);
}

void DepartmentList::PrintDepartmentLine(ListRun& run) {
  NewPageWhenFull(run);
  const DepartmentRecord d(department.record);
  const std::string head = d.default_employee();
  const std::string head_name = LookUpDepartmentHead(run, head);
  WriteLine(run, FormatPicture(department_line, {d.department_code(), d.department_name(), head, head_name}));
  ++departments_printed;
}

std::string DepartmentList::LookUpDepartmentHead(ListRun& run, const std::string& head_code) {
  frame::Frame& f = run.f;
  // The record is bound to the file's buffer: the code set here is the key of the equal read, and
  // the name returned is what that read left there.
  const EmployeeRecord e(employee.bound_record());
  e.set_employee_code(head_code);
  f.data.op = platform::kOpGetEqual;
  f.data.key_number = 0;
  frame::AccessFile(f, employee, frame::kEmployeeFileRule);
  f.data.file_name = run.state.output_name;
  return e.employee_name();
}

void DepartmentList::PrintDepartmentCount(ListRun& run) {
  PrintTerminatedNote(run);
  // Stopping before the first department also leaves the count at zero, so this line appears then
  // too.
  if (departments_printed == 0) WriteLine(run, kNothingPrinted);
  // WritePiece leaves the line open, so the end codes and the form feed share the last line.
  WritePiece(run, run.state.report_end_copy);
  WriteLine(run, run.state.form_feed_copy);
}

void DepartmentList::CloseDepartmentListFiles(ListRun& run) {
  CloseDataFile(run, department, frame::kDepartmentFileRule);
  CloseDataFile(run, employee, frame::kEmployeeFileRule);
  reports::CloseReportOutput(run.f, run.state);
}

}  // namespace lists::deplist
