// JOBEDIT: keeps the job file.
#include "forms/record_editor_program.h"
#include "maintenance/jobedit/jobedit_program.h"
#include "maintenance/jobedit/jobedit_screen.h"

// The shared record editor runs the whole session with this program's hooks; its result becomes
// the exit code.
int main() {
  maintenance::jobedit::JobProgram program;
  frame::Frame f;
  return forms::RunRecordEditorProgram(f, program, maintenance::jobedit::kJobScreen);
}
