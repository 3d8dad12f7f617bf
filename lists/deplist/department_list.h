// DEPLIST, the department list: code, name, department head and the head's
// name of every department, in code order, and a count when none was
// printed. The canonical list program with heading texts of its own (no
// company name line).
#pragma once

#include <string>

#include "frame/data_access.h"
#include "lists/print_frame.h"
#include "lists/print_picture.h"

namespace lists::deplist {

inline constexpr const char* kDepartmentListTitle = "Print Department List";

class DepartmentList : public ListProgram {
 public:
  std::string Title() const override { return kDepartmentListTitle; }
  void OpenFiles(ListRun& run) override;
  void SetUpFormats(ListRun& run) override { SetUpDepartmentListFormats(run); }
  int ListFileOp(ListRun& run) override;
  void PrintEntry(ListRun& run) override { PrintDepartmentLine(run); }
  void EndOfReport(ListRun& run) override { PrintDepartmentCount(run); }
  void CloseFiles(ListRun& run) override { CloseDepartmentListFiles(run); }

  void SetUpDepartmentListFormats(ListRun& run);
  void PrintDepartmentLine(ListRun& run);
  // The head's name: the EMPLOYEE record of the head code, or the
  // EMPLOYEE file's not-found text.
  std::string LookUpDepartmentHead(ListRun& run, const std::string& head_code);
  void PrintDepartmentCount(ListRun& run);
  void CloseDepartmentListFiles(ListRun& run);

  frame::DataFile department;  // the list file
  frame::DataFile employee;    // the heads
  int departments_printed = 0;
  PrintPicture department_line;
};

}  // namespace lists::deplist
