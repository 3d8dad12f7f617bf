// DEPEDIT, the department program: the RecordEditor over the XQDEPT file.
// A department names its default employee, who must stand in the EMPLOYEE
// file; the employee's name is shown beside the field, and the field's
// look-up lists the employees.
#pragma once

#include <string>
#include <vector>

#include "forms/editor_context.h"
#include "forms/program_routines.h"
#include "frame/data_access.h"

namespace maintenance::depedit {

inline constexpr int kDepartmentFieldCount = 3;
// The most employee codes the look-up offers.
inline constexpr int kMaxLookupChoices = 2000;

class DepartmentProgram : public forms::ProgramRoutines {
 public:
  void OnInit(forms::EditorContext& ctx) override;
  void OnOpenFiles(forms::EditorContext& ctx) override;
  void ProgramHook(forms::EditorContext& ctx) override;
  void OnFieldAddMode(forms::EditorContext& ctx) override;
  void OnFieldChangeMode(forms::EditorContext& ctx) override;
  void OnBeforeSearch(forms::EditorContext& ctx) override;
  void OnBeforeChange(forms::EditorContext& ctx) override;
  void OnFileOperation(forms::EditorContext& ctx) override;
  void OnBeforeHelp(forms::EditorContext& ctx) override;
  void OnFieldShown(forms::EditorContext& ctx) override;
  void OnCloseFiles(forms::EditorContext& ctx) override;

  frame::DataFile department;  // the main file
  frame::DataFile employee;    // the default employees
  int DefaultEmployeeField = 3;

 private:
  void CheckDefaultEmployee(forms::EditorContext& ctx);
  void ShowDefaultEmployee(forms::EditorContext& ctx);
  std::vector<std::string> EmployeeChoices(forms::EditorContext& ctx);
};

}  // namespace maintenance::depedit
