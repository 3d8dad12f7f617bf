// EMPLIST, the employee list: code, name and the hourly charges of the
// three billing rates of every employee, in code order. The print frame's
// canonical list program.
#pragma once

#include <string>

#include "frame/data_access.h"
#include "lists/print_frame.h"
#include "lists/print_picture.h"

namespace lists::emplist {

inline constexpr const char* kEmployeeListTitle = "Print Employee List";
inline constexpr const char* kEmployeeListHeading = "EMPLOYEE LIST";
inline constexpr int kEmployeeListWidth = 77;

class EmployeeList : public ListProgram {
 public:
  std::string Title() const override { return kEmployeeListTitle; }
  void OpenFiles(ListRun& run) override;
  void SetUpFormats(ListRun& run) override { SetUpEmployeeListFormats(run); }
  int ListFileOp(ListRun& run) override;
  void PrintEntry(ListRun& run) override { PrintEmployeeLine(run); }
  void CloseFiles(ListRun& run) override { CloseListFiles(run, employee); }

  void SetUpEmployeeListFormats(ListRun& run);
  void PrintEmployeeLine(ListRun& run);

  frame::DataFile employee;  // the list file
  PrintPicture employee_line;
  std::string line;  // the entry line, made again for every employee
};

}  // namespace lists::emplist
