// EMPEDIT: keeps the employee file.
#include "forms/record_editor_program.h"
#include "maintenance/empedit/employee_program.h"
#include "maintenance/empedit/employee_screen.h"

// Joins the employee hooks to their screen text; the editor's return value becomes the exit
// status.
int main() {
  maintenance::empedit::EmployeeProgram program;
  frame::Frame f;
  return forms::RunRecordEditorProgram(f, program, maintenance::empedit::kEmployeeScreen);
}
