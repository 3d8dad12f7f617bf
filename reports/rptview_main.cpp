// RPTVIEW: shows the station's report file on the screen.
#include "reports/rptview.h"

int main() {
  reports::ReportViewer viewer;
  return reports::RunReportViewer(viewer);
}
