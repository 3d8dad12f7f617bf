// RPTOPTS: the report options asked before a list program prints.
#include "forms/record_editor_program.h"
#include "reports/rptopts/options_screen.h"
#include "reports/rptopts/report_options.h"

int main() {
  reports::ReportOptionsProgram program;
  frame::Frame f;
  return forms::RunRecordEditorProgram(f, program, reports::kOptionsScreenDefinition);
}
