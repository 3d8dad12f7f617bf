// OFCEDIT: keeps the office file.
#include "forms/record_editor_program.h"
#include "maintenance/ofcedit/office_program.h"
#include "maintenance/ofcedit/office_screen.h"

// The program object and frame live until the run returns, and its result becomes the exit status.
int main() {
  maintenance::ofcedit::OfficeProgram program;
  frame::Frame f;
  return forms::RunRecordEditorProgram(f, program, maintenance::ofcedit::kOfficeScreen);
}
