/*
 * Ends a report through the run's own state: footer first, then the optional no-records line, then
 * the closing codes.
 */
#include "lists/report_finish.h"

namespace lists {

void FinishListReport(ListRun& run, const TaxLegend& legend, int entries_printed) {
  PrintPageFooter(run, legend);
  if (entries_printed == 0) WriteLine(run, run.state.no_records_line);
  WritePiece(run, run.state.report_end_copy);
  WriteLine(run, run.state.form_feed_copy);
}

}  // namespace lists
