// RPTPRINT: prints the station's finished report file.
#include "reports/rptprint/report_print.h"

int main() {
  reports::rptprint::ReportPrint program;
  frame::Frame f;
  return reports::rptprint::RunReportPrint(f, program);
}
