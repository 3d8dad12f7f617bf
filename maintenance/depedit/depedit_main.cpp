// DEPEDIT: keeps the department file.
#include "forms/record_editor_program.h"
#include "maintenance/depedit/department_program.h"
#include "maintenance/depedit/department_screen.h"

// The program and frame live in main for the whole run, whose result becomes the exit status.
int main() {
  maintenance::depedit::DepartmentProgram program;
  frame::Frame f;
  return forms::RunRecordEditorProgram(f, program, maintenance::depedit::kDepartmentScreen);
}
