// RPTOPTS: the report options asked before a list program prints.
#include "forms/record_editor_program.h"
#include "reports/options_screen.h"
#include "reports/report_options.h"

int main() {
  reports::ReportOptionsProgram program;
  frame::Frame f;
  return forms::RunRecordEditorProgram(f, program, reports::kOptionsScreenDefinition);
}
