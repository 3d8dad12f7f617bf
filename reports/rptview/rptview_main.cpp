// RPTVIEW: shows the station's report file on the screen.
#include "reports/rptview/rptview.h"

int main() {
  reports::ReportViewer viewer;
  return reports::RunReportViewer(viewer);
}
